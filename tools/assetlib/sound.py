# Sound effects from sox recipes and music loops from note scores, encoded deterministically.
import json
import os
import shlex
import subprocess
import tempfile

from . import music
from .svg import SourceError, substitute

RATE = 44100


class SoundError(Exception):
    pass


def _effect_jobs(spec, where):
    jobs = []
    for effect in spec["effects"]:
        series = effect.get("series")
        steps = series if series else [None]
        for k, f in enumerate(steps, start=1):
            variables = {"k": str(k)}
            if f is not None:
                variables["f"] = str(f)
            name = effect["name"] % k if series else effect["name"]
            layers = []
            for layer in effect["layers"]:
                layers.append({"at": float(substitute(str(layer.get("at", 0)), variables, where + " " + name)),
                               "sox": substitute(layer["sox"], variables, where + " " + name)})
            jobs.append({"out": "sounds2/%s.ogg" % name, "sound": "effect", "layers": layers,
                         "post": substitute(effect.get("post", ""), variables, where + " " + name),
                         "quality": spec.get("quality", 3), "what": substitute(effect["what"], variables, where),
                         "source": "sounds/effects.json"})
    return jobs


def jobs(src_root):
    folder = os.path.join(src_root, "sounds")
    with open(os.path.join(folder, "effects.json"), encoding="utf-8") as f:
        try:
            spec = json.load(f)
        except ValueError as e:
            raise SourceError("sounds/effects.json: %s" % e)
    result = _effect_jobs(spec, "sounds/effects.json")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".score"):
            score = music.parse(os.path.join(folder, name), "sounds/" + name)
            result.append({"out": score.out, "sound": "music", "score": "sounds/" + name, "what": score.what,
                           "source": "sounds/" + name})
    return result


def _sox(args, where):
    proc = subprocess.run(["sox", "-R", "-D", "--no-show-progress"] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise SoundError("%s: sox %s failed: %s" % (where, " ".join(args), proc.stderr.decode(errors="replace").strip()))


def _seconds(path, where):
    proc = subprocess.run(["soxi", "-D", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise SoundError("%s: cannot read the length of %s" % (where, path))
    return float(proc.stdout)


def build(job, src_root):
    """Encoded bytes and length in seconds of one effect or music loop."""
    where = job["out"]
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, os.path.basename(job["out"]))
        if job["sound"] == "effect":
            parts = []
            for i, layer in enumerate(job["layers"]):
                part = os.path.join(tmp, "layer%d.wav" % i)
                args = ["-n", "-r", str(RATE), "-c", "1", "-b", "16", part] + shlex.split(layer["sox"])
                if layer["at"] > 0:
                    args += ["pad", "%.4f" % layer["at"]]
                _sox(args, where)
                parts.append(part)
            mixed = parts[0]
            if len(parts) > 1:
                mixed = os.path.join(tmp, "mixed.wav")
                _sox(["-m"] + parts + [mixed], where)
            _sox([mixed, "--comment", "Merge Meadow", "-C", str(job["quality"]), out] + shlex.split(job["post"]), where)
        else:
            score = music.parse(os.path.join(src_root, job["score"]), job["score"])
            twice = os.path.join(tmp, "twice.wav")
            loop_samples = music.render_twice(score, twice, RATE)
            # The reverb runs over two copies of the loop and the second is kept, so its tail wraps around.
            _sox([twice, "--comment", "Merge Meadow", "-C", str(score.bitrate), out] + shlex.split(score.effects)
                 + ["trim", "%ds" % loop_samples, "%ds" % loop_samples], where)
        seconds = _seconds(out, where)
        with open(out, "rb") as f:
            return f.read(), seconds
