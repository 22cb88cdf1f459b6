"""PDF files for the web tests, written a few lines of raw PDF at a time.

newspaper_a3(): a page for UniSet-70, 840, А3 (trim 289 x 420 mm, the
page 10 mm larger on every side) that fails: no BleedBox and no crop marks,
which the corrected copy mends, and a grey background over the trim and
its bleed, which puts ink in the unprintable bands (outlined findings). Its
text uses two fonts that are not embedded: Helvetica and one whose name is
markup.
"""

PT_PER_MM = 72 / 25.4
XSS_FONT = "<img src=x onerror=alert(1)>"


def pdf_name(text):
    """A PDF name with every byte outside the regular characters escaped."""
    out = "/"
    for byte in text.encode("utf-8"):
        c = chr(byte)
        out += c if (c.isalnum() and byte < 128) else "#%02X" % byte
    return out


def mm(*values):
    return " ".join("%.3f" % (v * PT_PER_MM) for v in values)


def write_pdf(path, pages, fonts):
    """pages: [{"media": [w, h], "boxes": {"/TrimBox": [l, b, r, t]}, "content": str}] in mm;
    fonts: {resource name: base font name}."""
    objects = []  # object bodies, numbered from 1

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    tree = add(None)
    font_refs = {name: add("<< /Type /Font /Subtype /Type1 /BaseFont %s >>" % pdf_name(base))
                 for name, base in fonts.items()}
    font_dict = " ".join("/%s %d 0 R" % (name, ref) for name, ref in font_refs.items())
    kids = []
    for page in pages:
        data = page["content"].encode("latin-1")
        stream = add(b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream")
        boxes = " ".join("%s [%s]" % (key, mm(*box)) for key, box in page.get("boxes", {}).items())
        kids.append(add("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %s] %s /Resources << /Font << %s >> >> "
                        "/Contents %d 0 R >>" % (tree, mm(*page["media"]), boxes, font_dict, stream)))
    objects[catalog - 1] = "<< /Type /Catalog /Pages %d 0 R >>" % tree
    objects[tree - 1] = "<< /Type /Pages /Kids [%s] /Count %d >>" % (
        " ".join("%d 0 R" % k for k in kids), len(kids))

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        body = body if isinstance(body, bytes) else body.encode("latin-1")
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, catalog, xref)
    with open(path, "wb") as f:
        f.write(out)


def newspaper_a3(path, pages=1):
    trim = [10, 10, 299, 430]
    content = ("0.2 g %s re f " % mm(7, 7, 295, 426)
               + "0 g BT /F1 24 Tf %s Td (Headline) Tj ET " % mm(40, 380)
               + "BT /F2 12 Tf %s Td (Caption) Tj ET " % mm(40, 200))
    write_pdf(path, [{"media": [309, 440], "boxes": {"/TrimBox": trim}, "content": content}] * pages,
              {"F1": "Helvetica", "F2": XSS_FONT})
