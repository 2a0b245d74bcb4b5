/*
 * Fetches the token an upload needs, for one kind of file and the device's region.
 */
#include "base/network/api/common_api.h"

#include "base/config/image_host_config.h"
#include "base/network/api/common_request.h"
#include "base/network/parser/string_value_parser.h"

QCoro::Task<ApiResult<QString>> CommonAPI::getUploadToken(QString userId, int uploadKind)
{
    // The mainland's mark is the empty text, which is sent as such.
    QString location = ImageHostConfig::getLocationConfig();
    // `param` skips a null text, so null becomes an empty one here to keep "location" in the form.
    if (location.isNull())
        location = QStringLiteral("");
    return CommonRequest(QStringLiteral("common"), QStringLiteral("uploadtoken"))
        .userId(userId)
        .param(QStringLiteral("dt"), uploadKind)
        .param(QStringLiteral("location"), location)
        .parser<StringValueParser>()
        .post();
}
