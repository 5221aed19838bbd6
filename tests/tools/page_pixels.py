"""A page rendered by pdftoppm at one pixel per point (a binary PPM), read at page points."""


class PagePixels:
    def __init__(self, path):
        parts = open(path, "rb").read().split(maxsplit=4)
        self.width, self.height, self.data = int(parts[1]), int(parts[2]), parts[4]

    def at(self, x, y):
        """The colour at the page point (x, y), y upwards, as (r, g, b)."""
        i = ((self.height - 1 - y) * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def all(self):
        """Every pixel's colour, rows top to bottom."""
        return [tuple(self.data[i:i + 3]) for i in range(0, self.width * self.height * 3, 3)]
