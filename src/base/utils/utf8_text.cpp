#include "base/utils/utf8_text.h"

#include <QStringDecoder>

QString utf8Text(std::string_view bytes)
{
    // Only bytes that begin with the mark need the decoder that keeps it.
    if (bytes.size() < 3 || static_cast<unsigned char>(bytes[0]) != 0xEF
        || static_cast<unsigned char>(bytes[1]) != 0xBB
        || static_cast<unsigned char>(bytes[2]) != 0xBF)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    QStringDecoder decoder(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}
