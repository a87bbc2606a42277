# Helpers of tools/build-assets: PNG coding, SVG expansion and rendering, generated families, sounds.
