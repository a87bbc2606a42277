# SVG source expansion ($variables and <?include?> parts) and rendering through rsvg-convert.
import os
import re
import string
import subprocess

_INCLUDE = re.compile(r"<\?include\s+([^?\s]+)\s*\?>")
_TITLE = re.compile(r"<title>(.*?)</title>", re.S)
_ROOT = re.compile(r"<svg\b[^>]*>(.*)</svg>", re.S)


class SourceError(Exception):
    pass


def title(text):
    """The <title> of a source: what the picture shows."""
    m = _TITLE.search(text)
    return " ".join(m.group(1).split()) if m else ""


def substitute(text, variables, where):
    try:
        return string.Template(text).substitute(variables)
    except KeyError as e:
        raise SourceError("%s: unknown variable $%s" % (where, e.args[0]))
    except ValueError as e:
        raise SourceError("%s: %s" % (where, e))


def _inner(text, where):
    m = _ROOT.search(text)
    if not m:
        raise SourceError("%s: no <svg> root" % where)
    return _TITLE.sub("", m.group(1), count=1)


def expand(text, variables, src_root, where, depth=0):
    """Substitutes variables, then replaces each <?include path?> with the inner part of that file."""
    if depth > 8:
        raise SourceError("%s: includes nest too deep" % where)
    text = substitute(text, variables, where)

    def include(m):
        rel = m.group(1)
        path = os.path.normpath(os.path.join(src_root, rel))
        if not path.startswith(os.path.normpath(src_root) + os.sep) or not os.path.isfile(path):
            raise SourceError("%s: cannot include %s" % (where, rel))
        with open(path, encoding="utf-8") as f:
            part = f.read()
        return _inner(expand(part, variables, src_root, rel, depth + 1), rel)

    return _INCLUDE.sub(include, text)


def render(text, where):
    """PNG bytes of an SVG document at its own width and height."""
    proc = subprocess.run(["rsvg-convert", "--format", "png"], input=text.encode("utf-8"),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise SourceError("%s: rsvg-convert failed: %s" % (where, proc.stderr.decode(errors="replace").strip()))
    return proc.stdout
