#pragma once
// Our own declarations of the PDFium C types: the library is loaded at run time and ships without
// headers. Layouts match the pinned library build (see scripts/deps.sh).

#include <cstddef>
#include <cstdint>

extern "C" {

#define ZOXA_PDFIUM_HANDLE(name) \
    struct name##_t__;           \
    typedef struct name##_t__* name;

ZOXA_PDFIUM_HANDLE(FPDF_ACTION)
ZOXA_PDFIUM_HANDLE(FPDF_ANNOTATION)
ZOXA_PDFIUM_HANDLE(FPDF_BITMAP)
ZOXA_PDFIUM_HANDLE(FPDF_BOOKMARK)
ZOXA_PDFIUM_HANDLE(FPDF_CLIPPATH)
ZOXA_PDFIUM_HANDLE(FPDF_DEST)
ZOXA_PDFIUM_HANDLE(FPDF_DOCUMENT)
ZOXA_PDFIUM_HANDLE(FPDF_FONT)
ZOXA_PDFIUM_HANDLE(FPDF_FORMHANDLE)
ZOXA_PDFIUM_HANDLE(FPDF_GLYPHPATH)
ZOXA_PDFIUM_HANDLE(FPDF_LINK)
ZOXA_PDFIUM_HANDLE(FPDF_PAGE)
ZOXA_PDFIUM_HANDLE(FPDF_PAGELINK)
ZOXA_PDFIUM_HANDLE(FPDF_PAGEOBJECT)
ZOXA_PDFIUM_HANDLE(FPDF_PAGEOBJECTMARK)
ZOXA_PDFIUM_HANDLE(FPDF_PAGERANGE)
ZOXA_PDFIUM_HANDLE(FPDF_PATHSEGMENT)
ZOXA_PDFIUM_HANDLE(FPDF_SCHHANDLE)
ZOXA_PDFIUM_HANDLE(FPDF_TEXTPAGE)
ZOXA_PDFIUM_HANDLE(FPDF_WIDGET)
ZOXA_PDFIUM_HANDLE(FPDF_XOBJECT)
#undef ZOXA_PDFIUM_HANDLE

typedef int FPDF_BOOL;
typedef int FPDF_RESULT;
typedef unsigned long FPDF_DWORD;
typedef float FS_FLOAT;
typedef unsigned short FPDF_WCHAR;
typedef const char* FPDF_BYTESTRING;
typedef const FPDF_WCHAR* FPDF_WIDESTRING;
typedef int FPDF_ANNOTATION_SUBTYPE;
typedef int FPDF_ANNOT_APPEARANCEMODE;
typedef int FPDF_OBJECT_TYPE;
typedef int FPDF_TEXT_RENDERMODE;
typedef int FPDF_TEXT_DIRECTION;
typedef int FPDFANNOT_COLORTYPE;
typedef int FPDF_FILEIDTYPE;

typedef struct FS_MATRIX_ { float a, b, c, d, e, f; } FS_MATRIX;
typedef struct FS_RECTF_ { float left, top, right, bottom; } FS_RECTF;
typedef struct FS_SIZEF_ { float width, height; } FS_SIZEF;
typedef struct FS_POINTF_ { float x, y; } FS_POINTF;
typedef struct FS_QUADPOINTSF { FS_FLOAT x1, y1, x2, y2, x3, y3, x4, y4; } FS_QUADPOINTSF;

typedef struct FPDF_IMAGEOBJ_METADATA {
    unsigned int width;
    unsigned int height;
    float horizontal_dpi;
    float vertical_dpi;
    unsigned int bits_per_pixel;
    int colorspace;
    int marked_content_id;
} FPDF_IMAGEOBJ_METADATA;

typedef struct FPDF_LIBRARY_CONFIG_ {
    int version;
    const char** m_pUserFontPaths;
    void* m_pIsolate;
    unsigned int m_v8EmbedderSlot;
    void* m_pPlatform;
} FPDF_LIBRARY_CONFIG;

typedef struct FPDF_FILEWRITE_ {
    int version;  // must be 1
    int (*WriteBlock)(struct FPDF_FILEWRITE_* self, const void* data, unsigned long size);
} FPDF_FILEWRITE;

// The form-fill environment: we install no callbacks (no JavaScript, no XFA), so every slot
// after `version` is a null pointer. The version-2 layout has 15 callbacks, the JavaScript
// platform pointer, the `xfa_disabled` flag and 17 more callbacks.
typedef struct FPDF_FORMFILLINFO_ {
    int version;
    void* callbacks_before_js[15];  // Release … FFI_DoGoToAction
    void* m_pJsPlatform;
    FPDF_BOOL xfa_disabled;
    void* callbacks_after_xfa[17];  // FFI_DisplayCaret … FFI_DoURIActionWithKeyboardModifier
} FPDF_FORMFILLINFO;

// The file-access record is not used (documents are always loaded from memory).
typedef struct FPDF_FILEACCESS_ FPDF_FILEACCESS;

}  // extern "C"

namespace pdf::pdfium {

// Error codes of FPDF_GetLastError.
inline constexpr unsigned long kErrSuccess = 0;
inline constexpr unsigned long kErrUnknown = 1;
inline constexpr unsigned long kErrFile = 2;
inline constexpr unsigned long kErrFormat = 3;
inline constexpr unsigned long kErrPassword = 4;
inline constexpr unsigned long kErrSecurity = 5;
inline constexpr unsigned long kErrPage = 6;

// Render flags.
inline constexpr int kRenderAnnotations = 0x01;
inline constexpr int kRenderLcdText = 0x02;
inline constexpr int kRenderNoNativeText = 0x04;
inline constexpr int kRenderGrayscale = 0x08;
inline constexpr int kRenderPrinting = 0x800;
inline constexpr int kRenderReverseByteOrder = 0x10;  // RGBA instead of BGRA

// Bitmap formats.
inline constexpr int kBitmapGray = 1;
inline constexpr int kBitmapBGR = 2;
inline constexpr int kBitmapBGRx = 3;
inline constexpr int kBitmapBGRA = 4;

// Save flags.
inline constexpr unsigned long kSaveIncremental = 1;
inline constexpr unsigned long kSaveNoIncremental = 2;
inline constexpr unsigned long kSaveRemoveSecurity = 3;

// Page object types.
inline constexpr int kPageObjectUnknown = 0;
inline constexpr int kPageObjectText = 1;
inline constexpr int kPageObjectPath = 2;
inline constexpr int kPageObjectImage = 3;
inline constexpr int kPageObjectShading = 4;
inline constexpr int kPageObjectForm = 5;

// Annotation subtypes.
inline constexpr int kAnnotUnknown = 0;
inline constexpr int kAnnotText = 1;
inline constexpr int kAnnotLink = 2;
inline constexpr int kAnnotFreeText = 3;
inline constexpr int kAnnotLine = 4;
inline constexpr int kAnnotSquare = 5;
inline constexpr int kAnnotCircle = 6;
inline constexpr int kAnnotPolygon = 7;
inline constexpr int kAnnotPolyline = 8;
inline constexpr int kAnnotHighlight = 9;
inline constexpr int kAnnotUnderline = 10;
inline constexpr int kAnnotSquiggly = 11;
inline constexpr int kAnnotStrikeOut = 12;
inline constexpr int kAnnotStamp = 13;
inline constexpr int kAnnotCaret = 14;
inline constexpr int kAnnotInk = 15;
inline constexpr int kAnnotPopup = 16;
inline constexpr int kAnnotFileAttachment = 17;
inline constexpr int kAnnotSound = 18;
inline constexpr int kAnnotMovie = 19;
inline constexpr int kAnnotWidget = 20;
inline constexpr int kAnnotScreen = 21;
inline constexpr int kAnnotPrinterMark = 22;
inline constexpr int kAnnotTrapNet = 23;
inline constexpr int kAnnotWatermark = 24;
inline constexpr int kAnnotThreeD = 25;
inline constexpr int kAnnotRichMedia = 26;
inline constexpr int kAnnotXfaWidget = 27;
inline constexpr int kAnnotRedact = 28;

// Annotation flags.
inline constexpr int kAnnotFlagInvisible = 1 << 0;
inline constexpr int kAnnotFlagHidden = 1 << 1;
inline constexpr int kAnnotFlagPrint = 1 << 2;
inline constexpr int kAnnotFlagNoZoom = 1 << 3;
inline constexpr int kAnnotFlagNoRotate = 1 << 4;
inline constexpr int kAnnotFlagNoView = 1 << 5;
inline constexpr int kAnnotFlagReadOnly = 1 << 6;
inline constexpr int kAnnotFlagLocked = 1 << 7;

// Annotation colour types and appearance modes.
inline constexpr int kAnnotColor = 0;
inline constexpr int kAnnotInteriorColor = 1;
inline constexpr int kAppearanceNormal = 0;

// Form field flags, as FPDFAnnot_GetFormFieldFlags reports them (the field's /Ff as stored).
inline constexpr int kFormFlagReadOnly = 1 << 0;
inline constexpr int kFormFlagTextMultiline = 1 << 12;
inline constexpr int kFormFlagTextRichText = 1 << 25;

// Form field types.
inline constexpr int kFormFieldUnknown = 0;
inline constexpr int kFormFieldPushButton = 1;
inline constexpr int kFormFieldCheckBox = 2;
inline constexpr int kFormFieldRadioButton = 3;
inline constexpr int kFormFieldComboBox = 4;
inline constexpr int kFormFieldListBox = 5;
inline constexpr int kFormFieldTextField = 6;
inline constexpr int kFormFieldSignature = 7;

// Flattening.
inline constexpr int kFlattenNormalDisplay = 0;
inline constexpr int kFlattenPrint = 1;
inline constexpr int kFlattenFail = 0;
inline constexpr int kFlattenSuccess = 1;
inline constexpr int kFlattenNothingToDo = 2;

// Text search flags.
inline constexpr unsigned long kMatchCase = 0x01;
inline constexpr unsigned long kMatchWholeWord = 0x02;
inline constexpr unsigned long kMatchConsecutive = 0x04;

// Path fill modes and segment types.
inline constexpr int kFillModeNone = 0;
inline constexpr int kFillModeAlternate = 1;
inline constexpr int kFillModeWinding = 2;
inline constexpr int kSegmentUnknown = -1;
inline constexpr int kSegmentLineTo = 0;
inline constexpr int kSegmentBezierTo = 1;
inline constexpr int kSegmentMoveTo = 2;

// Text render modes.
inline constexpr int kTextRenderFill = 0;
inline constexpr int kTextRenderInvisible = 3;
inline constexpr int kTextRenderClip = 7;

// Font descriptor flags, as FPDFFont_GetFlags reports them.
inline constexpr int kFontFlagItalic = 1 << 6;

// Action types of FPDFAction_GetType.
inline constexpr unsigned long kActionGoTo = 1;
inline constexpr unsigned long kActionUri = 3;

// Font types for FPDFText_LoadFont.
inline constexpr int kFontType1 = 1;
inline constexpr int kFontTrueType = 2;

}  // namespace pdf::pdfium
