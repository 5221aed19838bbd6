#pragma once
// Readies the window's OpenGL driver for the kinds of drawing every frame does, before the first
// frame.

namespace platform {

// Draws, into the back buffer that the first frame clears, one small rectangle with each kind of
// texture the program shows: the toolkit's font atlas (text and flat shapes) and a texture made
// as `Texture` makes them (page images, thumbnails, icons). A driver prepares its drawing code for
// each kind of texture on first use, which costs a software renderer such as Mesa's llvmpipe a few
// tens of milliseconds; paid here, while the window is made, it no longer holds up the first page
// of the first document. Needs the toolkit's renderer set up, its font atlas uploaded and the
// window's context current. Draws nothing when the framebuffer is empty.
void warm_up_renderer(int framebuffer_width, int framebuffer_height);

}  // namespace platform
