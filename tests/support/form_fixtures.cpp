/*
 * Builds PDF forms in memory with qpdf and returns them as bytes. Small helpers parse objects from
 * text, make appearance streams and write the document out; the two public builders assemble
 * pages, widgets and the /AcroForm dictionary from them. A page joins the document before widgets
 * are made, because their /P entries refer to it. Widgets are listed in the page's /Annots, while
 * /Fields holds the top-level fields only.
 */
#include "support/form_fixtures.h"

#include <fmt/format.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/Pl_Buffer.hh>

namespace test {

namespace {

// The object is made indirect so that several places, such as /Annots, /Kids and /Fields, can
// refer to the same one.
QPDFObjectHandle object(QPDF& q, const std::string& text) {
    return q.makeIndirectObject(QPDFObjectHandle::parse(text));
}

QPDFObjectHandle form_stream(QPDF& q, const std::string& content, const std::string& bbox,
                             const std::string& extra = "") {
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&q, content);
    QPDFObjectHandle dict = stream.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/BBox", QPDFObjectHandle::parse(bbox));
    if (!extra.empty()) {
        QPDFObjectHandle more = QPDFObjectHandle::parse(extra);
        // These entries are merged last, so a key in `extra` replaces one set above.
        for (const auto& key : more.getKeys()) dict.replaceKey(key, more.getKey(key));
    }
    return stream;
}

QPDFObjectHandle helvetica_resources(QPDF& q) {
    QPDFObjectHandle font = object(q, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/Helv", font);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
    return resources;
}

// Draws a light grey background and then the text over it. `text` goes into a PDF literal string
// unescaped, so it must hold no backslash or unbalanced parenthesis.
QPDFObjectHandle text_appearance(QPDF& q, const std::string& text, double w, double h, const std::string& extra = "") {
    QPDFObjectHandle stream = form_stream(
        q, fmt::format("0.9 g 0 0 {} {} re f BT /Helv 10 Tf 0 g 2 5 Td ({}) Tj ET", w, h, text),
        fmt::format("[0 0 {} {}]", w, h), extra);
    stream.getDict().replaceKey("/Resources", helvetica_resources(q));
    return stream;
}

pdf::Bytes write(QPDF& q) {
    QPDFWriter writer(q);
    writer.setOutputMemory();
    // A fixed /ID keeps the file identifier from changing between runs.
    writer.setStaticID(true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return pdf::Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
}

}  // namespace

pdf::Bytes hand_written_form() {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle page = object(q, "<< /Type /Page /MediaBox [0 0 400 400] >>");
    // The last q is left open with a doubled scale: content appended without restoring the state
    // would draw (10, 10) at (20, 20).
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, "0 0 1 rg 10 10 30 30 re f\nq 2 0 0 2 0 0 cm"));
    QPDFPageDocumentHelper(q).addPage(page, false);
    // Takes the handle from the document's own page list, so later keys land on the page that is
    // written.
    page = q.getAllPages().front();

    QPDFObjectHandle annots = QPDFObjectHandle::newArray();
    QPDFObjectHandle fields = QPDFObjectHandle::newArray();

    // The parent carries the field type and the first half of the name. The widget has no /FT of
    // its own and must inherit it, and its full name is "client.nom".
    QPDFObjectHandle client = object(q, "<< /FT /Tx /T (client) >>");
    QPDFObjectHandle nom = object(q, "<< /Type /Annot /Subtype /Widget /T (nom) /V (Ancien) /DA (/Helv 12 Tf 0 g) "
                                     "/Rect [20 340 200 364] /F 4 >>");
    QPDFObjectHandle nom_ap = text_appearance(q, "Ancien", 180, 24);
    nom.replaceKey("/AP", QPDFObjectHandle::parse("<< >>"));
    nom.getKey("/AP").replaceKey("/N", nom_ap);
    nom.replaceKey("/Parent", client);
    nom.replaceKey("/P", page);
    client.replaceKey("/Kids", QPDFObjectHandle::newArray());
    client.getKey("/Kids").appendItem(nom);
    annots.appendItem(nom);
    // Only the parent is a root field; the widget is reached through /Kids.
    fields.appendItem(client);

    // In a Text annotation /T is a label, not a field name. It repeats the full name of the field
    // above, so code that looks at /T without checking the subtype would take the wrong
    // annotation. It is not added to /Fields.
    QPDFObjectHandle comment = object(q, "<< /Type /Annot /Subtype /Text /T (client.nom) /Contents (Note) "
                                         "/Rect [220 340 240 360] /F 4 >>");
    comment.replaceKey("/AP", QPDFObjectHandle::parse("<< >>"));
    comment.getKey("/AP").replaceKey("/N", form_stream(q, "1 1 0 rg 0 0 20 20 re f", "[0 0 20 20]"));
    annots.appendItem(comment);

    // Makes an /AP whose /N is a dictionary of states, from which the widget's /AS picks one. For
    // a side of 20 the on state fills a 16 × 16 square at (2, 2), and /Off strokes a 19 × 19
    // outline.
    auto check_states = [&](const std::string& on, double side) {
        QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
        states.replaceKey("/" + on, form_stream(q, fmt::format("0 g 2 2 {0} {0} re f", side - 4),
                                                fmt::format("[0 0 {0} {0}]", side)));
        states.replaceKey("/Off", form_stream(q, fmt::format("0 G 0.5 0.5 {0} {0} re S", side - 1),
                                              fmt::format("[0 0 {0} {0}]", side)));
        QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
        ap.replaceKey("/N", states);
        return ap;
    };
    QPDFObjectHandle accord = object(q, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (accord) /V /On /AS /On "
                                        "/Rect [20 300 40 320] /F 4 >>");
    accord.replaceKey("/AP", check_states("On", 20));
    annots.appendItem(accord);
    // Field and widget are one merged dictionary here, so the same object goes into both arrays.
    fields.appendItem(accord);

    // 49152 is 32768 (radio) plus 16384 (no toggle to off). The value /V sits on the parent, while
    // each button below has its own /AS.
    QPDFObjectHandle choix = object(q, "<< /FT /Btn /Ff 49152 /T (choix) /V /A >>");
    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    for (auto [state, x] : {std::pair{"A", 60}, std::pair{"B", 90}}) {
        // Only the button whose state equals the parent's /V is on. The buttons span x from 60 to
        // 80 and from 90 to 110.
        QPDFObjectHandle button = object(q, fmt::format("<< /Type /Annot /Subtype /Widget /AS /{} "
                                                        "/Rect [{} 300 {} 320] /F 4 >>",
                                                        std::string(state) == "A" ? "A" : "Off", x, x + 20));
        button.replaceKey("/AP", check_states(state, 20));
        button.replaceKey("/Parent", choix);
        kids.appendItem(button);
        annots.appendItem(button);
    }
    choix.replaceKey("/Kids", kids);
    fields.appendItem(choix);

    QPDFObjectHandle tourne = object(q, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (tourne) /V (Vertical) "
                                        "/Rect [300 100 324 260] /F 4 >>");
    tourne.replaceKey("/AP", QPDFObjectHandle::newDictionary());
    // The matrix sends (x, y) to (-y, x), so the 160 × 24 box becomes 24 wide and 160 high, the
    // size of the /Rect. Code that ignores /Matrix would squeeze the text instead of turning it.
    tourne.getKey("/AP").replaceKey("/N", text_appearance(q, "Vertical", 160, 24, "<< /Matrix [0 1 -1 0 0 0] >>"));
    annots.appendItem(tourne);
    fields.appendItem(tourne);

    // /F 6 is hidden (2) plus print (4); the other widgets have print alone. The appearance is
    // still present, so code must check the flag to keep the text from showing.
    QPDFObjectHandle cache = object(q, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (cache) /V (Secret) "
                                       "/Rect [20 200 200 224] /F 6 >>");
    cache.replaceKey("/AP", QPDFObjectHandle::newDictionary());
    cache.getKey("/AP").replaceKey("/N", text_appearance(q, "Secret", 180, 24));
    annots.appendItem(cache);
    fields.appendItem(cache);

    // An annotation without an appearance that is no form field either.
    annots.appendItem(object(q, "<< /Type /Annot /Subtype /Link /Rect [20 20 80 40] /Border [0 0 0] >>"));

    // /Ff 1 marks the field read-only; its appearance states are those of an ordinary check box.
    QPDFObjectHandle fige = object(q, "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 1 /T (fige) /V /On /AS /On "
                                      "/Rect [20 260 40 280] /F 4 >>");
    fige.replaceKey("/AP", check_states("On", 20));
    annots.appendItem(fige);
    fields.appendItem(fige);

    page.replaceKey("/Annots", annots);
    // The names the flattening would pick, already bound to another form (object numbers change
    // whenever the file is written, so every number the file can hold is taken).
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle other = form_stream(q, "1 0 0 rg 0 0 5 5 re f", "[0 0 5 5]");
    // Every name is bound to the same small red square, so a name reused by mistake would change
    // what it draws.
    for (int n = 1; n <= 100; ++n) xobjects.replaceKey(fmt::format("/PSFlat{}", n), other);
    resources.replaceKey("/XObject", xobjects);
    page.replaceKey("/Resources", resources);

    QPDFObjectHandle acroform = QPDFObjectHandle::newDictionary();
    acroform.replaceKey("/Fields", fields);
    acroform.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 0 Tf 0 g"));
    // Gives the /Helv name used in the /DA strings a font to resolve to.
    acroform.replaceKey("/DR", helvetica_resources(q));
    q.getRoot().replaceKey("/AcroForm", acroform);
    return write(q);
}

// Each field is merged with its widget and has a name unique across pages, such as "p2_f3" for the
// third field of the second page. With `pages` at 0 the form has no fields.
pdf::Bytes filled_form(int pages) {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle fields = QPDFObjectHandle::newArray();
    QPDFObjectHandle resources = helvetica_resources(q);
    for (int p = 0; p < pages; ++p) {
        QPDFObjectHandle page = object(q, "<< /Type /Page /MediaBox [0 0 595 842] >>");
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, "0.8 g 72 780 451 30 re f"));
        QPDFPageDocumentHelper(q).addPage(page, false);
        page = q.getAllPages().back();
        QPDFObjectHandle annots = QPDFObjectHandle::newArray();
        for (int i = 0; i < 4; ++i) {
            // Fields go down the page in steps of 60 points, with bottoms at 700, 640, 580 and
            // 520, so the 24-point boxes never overlap.
            const double y = 700 - 60 * i;
            QPDFObjectHandle field = object(q, fmt::format("<< /Type /Annot /Subtype /Widget /FT /Tx /T (p{}_f{}) "
                                                           "/V (Valeur {}) /DA (/Helv 10 Tf 0 g) /F 4 "
                                                           "/Rect [72 {} 272 {}] >>",
                                                           p + 1, i + 1, i + 1, y, y + 24));
            field.replaceKey("/AP", QPDFObjectHandle::newDictionary());
            QPDFObjectHandle ap = text_appearance(q, fmt::format("Valeur {}", i + 1), 200, 24);
            // Replaces the resources the helper just made, so all appearances share one font
            // object; the helper's own font is left unreferenced and is not written.
            ap.getDict().replaceKey("/Resources", resources);
            field.getKey("/AP").replaceKey("/N", ap);
            field.replaceKey("/P", page);
            annots.appendItem(field);
            fields.appendItem(field);
        }
        page.replaceKey("/Annots", annots);
    }
    QPDFObjectHandle acroform = QPDFObjectHandle::newDictionary();
    acroform.replaceKey("/Fields", fields);
    acroform.replaceKey("/DR", resources);
    q.getRoot().replaceKey("/AcroForm", acroform);
    return write(q);
}

}  // namespace test
