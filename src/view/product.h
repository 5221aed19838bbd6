#pragma once
// The product's fixed names.

namespace app {

// The window caption and the application's name: the product name and its edition word.
inline constexpr const char* kCaption = "PDF-Zoxa Bureau";
// The application identifier, formed from the lower-case product word.
inline constexpr const char* kApplicationId = "pdf-zoxa";

}  // namespace app
