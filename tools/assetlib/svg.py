# SVG source expansion ($variables and <?include?> parts) and rendering through rsvg-convert.
import ast
import operator
import os
import re
import string
import subprocess

_INCLUDE = re.compile(r"<\?include\s+([^?\s]+)\s*\?>")
_TITLE = re.compile(r"<title>(.*?)</title>", re.S)
_ROOT = re.compile(r"<svg\b[^>]*>(.*)</svg>", re.S)
_EXPR = re.compile(r"\$\(([^()]*(?:\([^()]*\)[^()]*)*)\)")
_OPS = {ast.Add: operator.add, ast.Sub: operator.sub, ast.Mult: operator.mul, ast.Div: operator.truediv}


class SourceError(Exception):
    pass


def title(text):
    """The <title> of a source: what the picture shows."""
    m = _TITLE.search(text)
    return " ".join(m.group(1).split()) if m else ""


def _number(text):
    value = float(text)
    return int(value) if value.is_integer() else value


def _evaluate(expr, variables, where):
    """Arithmetic on numbers and numeric variables: + - * / and parentheses."""
    def walk(node):
        if isinstance(node, ast.Expression):
            return walk(node.body)
        if isinstance(node, ast.Constant) and isinstance(node.value, (int, float)):
            return node.value
        if isinstance(node, ast.Name) and node.id in variables:
            return _number(variables[node.id])
        if isinstance(node, ast.BinOp) and type(node.op) in _OPS:
            return _OPS[type(node.op)](walk(node.left), walk(node.right))
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.USub):
            return -walk(node.operand)
        raise SourceError("%s: cannot evaluate $(%s)" % (where, expr))
    try:
        value = walk(ast.parse(expr, mode="eval"))
    except (SyntaxError, ValueError, ZeroDivisionError):
        raise SourceError("%s: cannot evaluate $(%s)" % (where, expr))
    return ("%.3f" % value).rstrip("0").rstrip(".")


def substitute(text, variables, where):
    """$name and ${name} become variables; $(expression) becomes a number."""
    text = _EXPR.sub(lambda m: _evaluate(m.group(1), variables, where), text)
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
