#pragma once

#include <QString>

class Book;

// The pictures of the built-in cover kinds, packaged with the program (res/assets/covers), so
// that they show offline, signed out and against a service that does not host them: the plain
// cover ("-" or "--", one quiet colour: the "Blank Cover" of the cover sheet), the built-in
// default cover (`Book::kDefaultCoverPath`, on whatever resource host) and the background of the
// own-image cell (`Book::kCustomCoverBgPath`). Stored covers stay as they are; only what a view
// draws is chosen here.
namespace BookCovers {

inline constexpr auto kPlainPicture = "assets/covers/cover_plain.svg";
inline constexpr auto kDefaultPicture = "assets/covers/cover_default.svg";
inline constexpr auto kCustomBgPicture = "assets/covers/cover_custom_bg.svg";

// The address a view draws for a cover address: the packaged picture of a built-in kind (an
// empty cover is the default one), else the address itself.
QString pictureOf(const QString &cover);
// The same for a book's cover, the built-in default under `resourceHost` when it has none.
QString pictureOf(const Book &book, const QString &resourceHost);

} // namespace BookCovers
