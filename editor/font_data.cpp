/*
 * Embeds three TTF files in the binary's read-only data at assembly time and returns each as a
 * pointer and a byte count. Each KORVANE_EMBED puts a start label and an end label around the
 * included file, so the distance between the two labels is the file's size. The labels are hidden,
 * so they stay local to the binary that embeds them.
 */
#include "editor/font_data.h"

// The TTF files are assembled into read-only data as they are, so the program
// carries them byte for byte. KORVANE_FONT_DIR comes from the build.
#define KORVANE_EMBED(symbol, file)                                   \
    asm(".section .rodata\n"                                         \
        ".balign 16\n"                                               \
        ".hidden " #symbol "\n"                                      \
        ".hidden " #symbol "_end\n"                                  \
        #symbol ":\n"                                                \
        ".incbin \"" KORVANE_FONT_DIR "/" file "\"\n"                \
        #symbol "_end:\n"                                            \
        ".previous\n");                                              \
    extern "C" const unsigned char symbol[];                         \
    extern "C" const unsigned char symbol##_end[];

KORVANE_EMBED(korvane_font_michroma, "Michroma-Regular.ttf")
KORVANE_EMBED(korvane_font_saira, "Saira-Medium.ttf")
KORVANE_EMBED(korvane_font_rajdhani, "Rajdhani-Bold.ttf")

namespace korvane {

FontData MichromaFont() {
    // The end label follows the file's last byte, so end minus start is its length in bytes; the
    // data needs no copy and stays valid for the whole run.
    return {korvane_font_michroma, static_cast<std::size_t>(korvane_font_michroma_end - korvane_font_michroma)};
}

FontData SairaFont() {
    return {korvane_font_saira, static_cast<std::size_t>(korvane_font_saira_end - korvane_font_saira)};
}

FontData RajdhaniFont() {
    return {korvane_font_rajdhani, static_cast<std::size_t>(korvane_font_rajdhani_end - korvane_font_rajdhani)};
}

}  // namespace korvane
