# Sound effects from sox recipes and music loops from note scores, encoded deterministically.
import json
import os


class SoundError(Exception):
    pass


def jobs(src_root):
    path = os.path.join(src_root, "sounds", "effects.json")
    if not os.path.isfile(path):
        return []
    with open(path, encoding="utf-8") as f:
        json.load(f)
    return []


def build(job, src_root):
    raise SoundError("%s: no sound builder" % job["out"])
