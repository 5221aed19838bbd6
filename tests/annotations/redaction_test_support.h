/*
 * Replays a page's content operators, keeps the transformation matrix up to date, and lists the
 * path segments that have a sampled point inside given rectangles. of_page opens the file and
 * starts walk, which calls itself for the forms a content draws and hands each segment to trace;
 * trace applies the matrix and appends hits to found_, which the whole recursion shares. Painting
 * operators play no part, so a path counts once it is constructed, even if it is never stroked or
 * filled.
 */
#pragma once
// What redaction tests look for in a redacted file: path construction left inside a zone.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "pdf/content.h"
#include "pdf/matrix.h"
#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "pdf/page_elements.h"

namespace test {

// True when (x, y) lies inside the zone by more than `inset` (outside it by less than −inset).
inline bool strictly_in(const pdf::Rect& zone, double x, double y, double inset) {
    // With an inset of 0.05, a zone from 100 to 200 holds 100.06 but not 100.05. A NaN coordinate
    // fails the comparisons and so counts as outside.
    return x > zone.left + inset && x < zone.right - inset && y > zone.bottom + inset && y < zone.top - inset;
}

// The path operations of a content (forms it draws included) whose lines or curves pass inside a
// zone by more than 0.05 pt, each as "op at x, y".
class PathsInside {
public:
    explicit PathsInside(std::vector<pdf::Rect> zones) : zones_(std::move(zones)) {}

    // The page index counts from 0, and at() throws past the last page. The results of an earlier
    // call are cleared, so one object can serve several pages.
    std::vector<std::string> of_page(const pdf::Bytes& file, std::size_t index) {
        found_.clear();
        auto read = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
            QPDFObjectHandle page = QPDFPageDocumentHelper(q).getAllPages().at(index).getObjectHandle();
            auto content = pdf::read_page_content(page);
            if (!content) return pdf::fail(content.error());
            walk(*content, page.getKey("/Resources"), {}, 0);
            return {};
        });
        // An unreadable file has to fail the test here, since its empty list would otherwise look
        // like a page with no path inside.
        EXPECT_TRUE(read) << read.error().full_message();
        return found_;
    }

private:
    // The stack is local to each content, so an unbalanced q or Q inside a form cannot disturb the
    // matrix of its caller.
    void walk(const std::string& bytes, QPDFObjectHandle resources, pdf::Matrix ctm, int depth) {
        auto operations = pdf::decode_content(bytes);
        // ASSERT_TRUE leaves only this call of walk, which must therefore return void.
        ASSERT_TRUE(operations);
        std::vector<pdf::Matrix> stack;
        double cx = 0, cy = 0, sx = 0, sy = 0;
        for (const pdf::ContentOperation& o : *operations) {
            std::vector<double> n;
            // An operand that is not a number becomes 0 instead of being dropped, so the count and
            // the indices still match the operator's operands.
            for (const pdf::Operand& operand : o.operands) n.push_back(operand.number().value_or(0));
            const auto bezier = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
                trace(o.op, ctm, [&](double t) {
                    const double u = 1 - t;
                    return std::pair{u * u * u * cx + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
                                     u * u * u * cy + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3};
                });
                // The current point moves only after trace, because the sampling lambda reads cx
                // and cy as the start of the curve.
                cx = x3, cy = y3;
            };
            const auto line = [&](double x, double y) {
                const double x0 = cx, y0 = cy;
                trace(o.op, ctm, [&](double t) { return std::pair{x0 + t * (x - x0), y0 + t * (y - y0)}; });
                cx = x, cy = y;
            };
            if (o.op == "q") {
                stack.push_back(ctm);
            } else if (o.op == "Q" && !stack.empty()) {
                ctm = stack.back();
                stack.pop_back();
            } else if (o.op == "cm" && n.size() == 6) {
                // The new matrix goes on the left so that it applies before the old one: under a
                // scale of 2, a shift of 10 moves the origin to 20.
                ctm = pdf::Matrix{n[0], n[1], n[2], n[3], n[4], n[5]} * ctm;
            } else if (o.op == "m" && n.size() == 2) {
                cx = sx = n[0], cy = sy = n[1];
                // A zero-length line makes a lone move inside a zone count as well.
                line(n[0], n[1]);
            } else if (o.op == "l" && n.size() == 2) {
                line(n[0], n[1]);
            } else if (o.op == "c" && n.size() == 6) {
                bezier(n[0], n[1], n[2], n[3], n[4], n[5]);
            } else if (o.op == "v" && n.size() == 4) {
                bezier(cx, cy, n[0], n[1], n[2], n[3]);
            } else if (o.op == "y" && n.size() == 4) {
                bezier(n[0], n[1], n[2], n[3], n[2], n[3]);
            } else if (o.op == "h") {
                line(sx, sy);
            } else if (o.op == "re" && n.size() == 4) {
                cx = sx = n[0], cy = sy = n[1];
                line(n[0] + n[2], n[1]);
                line(n[0] + n[2], n[1] + n[3]);
                line(n[0], n[1] + n[3]);
                line(n[0], n[1]);
            } else if (o.op == "Do" && !o.operands.empty() && depth < 8 && resources.isDictionary()) {
                // The depth limit ends the recursion when a form draws itself, directly or through
                // another form.
                QPDFObjectHandle form = resources.getKey("/XObject").getKey("/" + o.operands[0].text);
                if (!form.isStream() || form.getDict().getKey("/Subtype").getName() != "/Form") continue;
                std::string inner;
                ASSERT_TRUE(pdf::append_stream_content(form, inner));
                pdf::Matrix m;
                QPDFObjectHandle given = form.getDict().getKey("/Matrix");
                if (given.isArray()) {
                    double v[6];
                    for (int i = 0; i < 6; ++i) v[i] = given.getArrayItem(i).getNumericValue();
                    m = {v[0], v[1], v[2], v[3], v[4], v[5]};
                }
                walk(inner, form.getDict().getKey("/Resources"), m * ctm, depth + 1);
            }
        }
    }

    void trace(const std::string& op, const pdf::Matrix& ctm, const std::function<std::pair<double, double>(double)>& at) {
        // Both ends are sampled, and the spacing grows with the segment: a straight line of 640
        // points is tested every 10 points.
        for (int i = 0; i <= 64; ++i) {
            const auto [x, y] = at(i / 64.0);
            const double px = ctm.a * x + ctm.c * y + ctm.e, py = ctm.b * x + ctm.d * y + ctm.f;
            for (const pdf::Rect& zone : zones_) {
                // The first hit ends the segment, so overlapping zones give one entry, while a
                // single re can give up to four, one for each side.
                if (strictly_in(zone, px, py, 0.05)) {
                    found_.push_back(op + " at " + std::to_string(px) + ", " + std::to_string(py));
                    return;
                }
            }
        }
    }

    std::vector<pdf::Rect> zones_;
    std::vector<std::string> found_;
};

}  // namespace test
