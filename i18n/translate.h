#pragma once

namespace korvane {

// Text lookup by English key in the language in effect. The result is never
// allocated: it points into the constant table or into the key itself, so the
// caller uses it at once (draws it, copies it or formats with it).
// A key may begin with a context word and "@@", which English drops.
const char* Translate(const char* key);

}  // namespace korvane
