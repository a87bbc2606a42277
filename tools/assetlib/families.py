# Picture families generated from small descriptions: number tiles and digit atlases.
import os
from xml.sax.saxutils import escape

from . import colour
from .svg import SourceError, expand, substitute

# DejaVu Sans Bold: a digit is 0.696 em wide and 0.729 em tall.
DIGIT_ADVANCE = 0.696
DIGIT_HEIGHT = 0.729


def _read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def tile_jobs(src_root, spec, palette):
    """One plain, one glowing and one lifted face per tile entry."""
    looks = spec["looks"]
    geometry = spec["face"]
    jobs = []
    for entry in spec["tiles"]:
        number = entry["number"]
        label = str(number) if number else ""
        text = spec["text"][str(len(label))] if label else {"size": 10, "squeeze": 1}
        face = entry["face"]
        outline = entry.get("outline", "")
        variables = dict(palette)
        variables.update(geometry)
        variables.update({
            "number": str(number),
            "label": label,
            "face": face,
            "face_hi": colour.lighter(face, entry.get("highlight", 0.45)),
            "face_lo": colour.darker(face, 0.2),
            "face_lift": colour.lighter(face, 0.25),
            "ink": entry["ink"],
            "ink_shadow": colour.darker(face, 0.32),
            "outline": outline or "none",
            "outline_width": str(entry.get("outlineWidth", 5 if outline else 0)),
            "size": str(text["size"]),
            "squeeze": str(text["squeeze"]),
            "text_y": "%.1f" % (geometry["text_centre"] + DIGIT_HEIGHT * text["size"] / 2),
            "ornament": entry.get("ornament", "parts/empty.svg"),
        })
        for look in looks:
            if number < look.get("from", 0):
                continue
            template_path = os.path.join(src_root, look["template"])
            names = {"number": str(number), "name": entry.get("name", "number tile %d" % number)}
            out = substitute(look["out"], names, "tiles.json")
            svg = expand(_read(template_path), variables, src_root, look["template"])
            jobs.append({"out": out, "svg": svg, "source": "tiles.json + " + look["template"],
                         "what": substitute(look["what"], names, "tiles.json")})
    return jobs


def atlas_svg(atlas, palette, where):
    """A row of equal glyph cells, one per character, each glyph centred in its cell; colours may be
    "#rrggbb" or "$name" from the palette."""
    def paint(key, default=None):
        value = atlas.get(key, default)
        if isinstance(value, str) and value.startswith("$"):
            if value[1:] not in palette:
                raise SourceError("%s: unknown palette colour %s" % (where, value))
            return palette[value[1:]]
        return value

    gw, gh = atlas["glyph"]
    chars = atlas["chars"]
    drawn = atlas.get("draw", {})
    size = atlas["size"]
    squeeze = atlas.get("squeeze", 1)
    fill = paint("fill")
    fill_bottom = paint("fillBottom", fill)
    stroke = paint("stroke", "none")
    stroke_width = atlas.get("strokeWidth", 0)
    shadow = paint("shadow", "")
    baseline = gh / 2 + DIGIT_HEIGHT * size / 2 + atlas.get("nudge", 0)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (gw * len(chars), gh, gw * len(chars), gh),
             '<defs><linearGradient id="ink" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0.25" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>'
             % (fill, fill_bottom),
             '<g font-family="DejaVu Sans" font-weight="bold" font-size="%s" text-anchor="middle">' % size]
    for i, ch in enumerate(chars):
        glyph = escape(drawn.get(ch, ch))
        scale = atlas.get("drawScale", {}).get(ch, 1)
        x = gw * i + gw / 2
        transform = 'transform="translate(%.2f %.2f) scale(%s %s)"' % (x, baseline, squeeze * scale, scale)
        if ch in drawn and scale != 1:
            # A sign drawn at another size stays centred on the digits' middle.
            transform = 'transform="translate(%.2f %.2f) scale(%s %s) translate(0 %.2f)"' % (
                x, gh / 2 + atlas.get("nudge", 0), squeeze * scale, scale, DIGIT_HEIGHT * size / 2)
        if shadow:
            parts.append('<text %s y="%s" fill="%s">%s</text>' % (transform, atlas.get("shadowOffset", 2), shadow, glyph))
        parts.append('<text %s fill="url(#ink)" stroke="%s" stroke-width="%s" stroke-linejoin="round" '
                     'paint-order="stroke">%s</text>' % (transform, stroke, stroke_width, glyph))
    parts.append("</g></svg>")
    return "\n".join(parts)


def atlas_jobs(spec, palette):
    jobs = []
    for atlas in spec["atlases"]:
        where = "atlases.json " + atlas["out"]
        jobs.append({"out": atlas["out"], "svg": atlas_svg(atlas, palette, where), "source": "atlases.json",
                     "what": atlas["what"], "atlas": atlas})
    return jobs
