#pragma once
// New stamps and formulas appear upright as the page is displayed: on a page with /Rotate, the
// annotation gets the rotation that cancels the page's.

#include <qpdf/QPDFObjectHandle.hh>

namespace pdf {

// The annotation angle (degrees, as /ZXRot counts it) that cancels the page's /Rotate: 0 for an
// unrotated page or an unusable /Rotate. Never throws.
float upright_annotation_angle(QPDFObjectHandle page);

}  // namespace pdf
