/*
 * Accepts or refuses an edit as a whole: a refused text gives back the old value, never a
 * corrected one.
 */
#include "base/utils/domain_ip_text_input_formatter.h"

DomainIPTextInputFormatter::DomainIPTextInputFormatter()
    : domain_(
        QRegularExpression::anchoredPattern(QStringLiteral("([a-zA-Z0-9-]+\\.)+[a-zA-Z]{2,}")))
    , address_(QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,3}\\.){3}[0-9]{1,3}")))
{ }

TextEditValue DomainIPTextInputFormatter::formatEditUpdate(
    const TextEditValue &oldValue, const TextEditValue &newValue) const
{
    if (newValue.text.isEmpty() || checkValue(newValue.text))
        return newValue;
    return oldValue;
}

bool DomainIPTextInputFormatter::checkValue(const QString &text) const
{
    if (text.isEmpty())
        return false;
    return domain_.match(text).hasMatch() || address_.match(text).hasMatch();
}
