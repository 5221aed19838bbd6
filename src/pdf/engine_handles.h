#pragma once
// Owning handles for the engine's C objects. Each closer makes one engine call, which takes the
// engine lock itself; a handle may also be dropped inside an EngineLockHold (the lock is recursive).
// Declare a document before its pages: members die in reverse order and a page is only valid while
// its document is open.

#include <memory>
#include <type_traits>

#include "pdf/engine.h"

namespace pdf {

#define ZOXA_ENGINE_HANDLE(HandleName, CType, CloseCall)                            \
    struct HandleName##Closer {                                                     \
        void operator()(CType value) const noexcept { engine().CloseCall(value); }  \
    };                                                                              \
    using HandleName = std::unique_ptr<std::remove_pointer_t<CType>, HandleName##Closer>;

ZOXA_ENGINE_HANDLE(DocumentHandle, FPDF_DOCUMENT, FPDF_CloseDocument)
ZOXA_ENGINE_HANDLE(PageHandle, FPDF_PAGE, FPDF_ClosePage)
ZOXA_ENGINE_HANDLE(BitmapHandle, FPDF_BITMAP, FPDFBitmap_Destroy)
ZOXA_ENGINE_HANDLE(TextPageHandle, FPDF_TEXTPAGE, FPDFText_ClosePage)
ZOXA_ENGINE_HANDLE(SearchHandle, FPDF_SCHHANDLE, FPDFText_FindClose)
ZOXA_ENGINE_HANDLE(WebLinksHandle, FPDF_PAGELINK, FPDFLink_CloseWebLinks)
ZOXA_ENGINE_HANDLE(AnnotationHandle, FPDF_ANNOTATION, FPDFPage_CloseAnnot)
ZOXA_ENGINE_HANDLE(FontHandle, FPDF_FONT, FPDFFont_Close)
ZOXA_ENGINE_HANDLE(XObjectHandle, FPDF_XOBJECT, FPDF_CloseXObject)
ZOXA_ENGINE_HANDLE(ClipPathHandle, FPDF_CLIPPATH, FPDF_DestroyClipPath)
// A page object that belongs to no page; once inserted into a page, release() it: the page owns it.
ZOXA_ENGINE_HANDLE(FreePageObjectHandle, FPDF_PAGEOBJECT, FPDFPageObj_Destroy)

#undef ZOXA_ENGINE_HANDLE

}  // namespace pdf
