#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The pictures of book covers, the same wherever a book is shown (its tile, the chooser's
// thumbnail, the home header and the editor's preview): the cover's own picture once it is
// there; until then, and when it cannot be fetched (offline, a service that serves none), the
// default cover packaged with the application, so a book with a picture cover never shows an
// empty or grey box. Plain covers ("-", "--") are no pictures and are drawn by their views.
namespace BookCoverPicture {

// The packaged default cover (a vector picture in the cover's proportion).
inline const QString kPackagedDefault = QStringLiteral("assets/covers/cover_default.svg");

// The picture at `address` filling `size` device pixels (cut to its middle), or the packaged
// default cover at that size while it is not there (`own`, when given, tells which). Null only
// for an empty size.
QImage filled(const QString &address, QSize size, bool *own = nullptr);
// The picture at `address` as decoded (a vector one drawn at `size`), or the packaged default
// cover drawn at `size` while it is not there.
QImage image(const QString &address, QSize size, bool *own = nullptr);

} // namespace BookCoverPicture
