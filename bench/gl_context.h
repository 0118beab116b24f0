#pragma once

#include <memory>

namespace korvane::bench {

// A hidden 840 x 468 window with a current GL context, as the editor's window
// has; not ready without an X display with GLX.
class GlContext {
public:
    GlContext();
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool Ready() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

}  // namespace korvane::bench
