#pragma once
/// The game's fonts (DejaVu Sans, Sans Bold, Sans Condensed), opened once per pixel size.
/// Needs no window: text can be measured before anything is drawn.
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

enum class FontFace { Sans = 0, SansBold = 1, SansCondensed = 2 };

namespace Fonts {
/// The font at a size in pixels (clamped to 4..512); null, logged once, when it cannot be opened.
TTF_Font* Get(FontFace face, int pixelSize);
/// The font file: data/fonts/ first, then the system's DejaVu folder.
std::string FilePath(FontFace face);
void CloseAll();
}  // namespace Fonts

}  // namespace Engine
