#include "editor/layer_cache.h"

// The framework's NanoVG carries these helpers; its library is built with
// them (see cmake/Plugins.cmake).
#include "src/nanovg/nanovg.h"
#include "src/nanovg/nanovg_gl_utils.h"

namespace DISTRHO {

LayerCache::~LayerCache()
{
    nvgluDeleteFramebuffer(image);
}

bool LayerCache::BeginRedraw(DGL_NAMESPACE::NanoVG& context, unsigned width, unsigned height,
                             std::uint64_t signature)
{
    if (width != imageWidth || height != imageHeight) {
        nvgluDeleteFramebuffer(image);
        image = nullptr;
        imageDrawn = false;
        imageWidth = width;
        imageHeight = height;
        // A failure is not retried before the size changes again; the layers
        // are then drawn straight into the window.
        if (width > 0 && height > 0)
            image = nvgluCreateFramebuffer(context.getContext(), static_cast<int>(width), static_cast<int>(height),
                                           NVG_IMAGE_NEAREST);
    }
    if (image == nullptr || (imageDrawn && signature == imageSignature))
        return false;
    imageSignature = signature;
    imageDrawn = true;

    context.endFrame();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    windowFramebuffer = bound;
    glBindFramebuffer(GL_FRAMEBUFFER, image->fbo);
    GLfloat clearColour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    context.beginFrame(imageWidth, imageHeight);
    return true;
}

void LayerCache::EndRedraw(DGL_NAMESPACE::NanoVG& context)
{
    context.endFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(windowFramebuffer));
    context.beginFrame(imageWidth, imageHeight);
}

bool LayerCache::Paint(DGL_NAMESPACE::NanoVG& context) const
{
    if (image == nullptr || !imageDrawn)
        return false;
    // A multisampled window takes no copy; the image is then painted as a
    // textured fill.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    if (samples > 0) {
        NVGcontext* drawing = context.getContext();
        const auto width = static_cast<float>(imageWidth);
        const auto height = static_cast<float>(imageHeight);
        nvgBeginPath(drawing);
        // Past the window's edges, so that the edge's antialiasing fades no
        // pixel of the window: each one takes its pixel of the image
        // unchanged.
        nvgRect(drawing, -1, -1, width + 2, height + 2);
        nvgFillPaint(drawing, nvgImagePattern(drawing, 0, 0, width, height, 0, image->image, 1));
        nvgFill(drawing);
        return true;
    }
    // A copy, not a textured fill: under a software renderer, running the
    // vector shader over every pixel of the window costs milliseconds a
    // frame. The window's frame has drawn nothing yet (its drawing waits
    // for the frame's end), so the copy lies under all of it. Both images
    // are drawn the same way up.
    GLint window = 0;
    GLint read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &window);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, image->fbo);
    const auto width = static_cast<GLint>(imageWidth);
    const auto height = static_cast<GLint>(imageHeight);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(window));
    if (scissored)
        glEnable(GL_SCISSOR_TEST);
    return true;
}

}  // namespace DISTRHO
