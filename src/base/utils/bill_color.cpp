/*
 * Sorts a bill type number into a group first and picks the colour by group, so that the
 * money-colour switch affects just the out and in groups.
 */
#include "base/utils/bill_color.h"

namespace {

enum class Group { Out, In, Reimburse, Refund, Other };

Group groupOf(int billType)
{
    switch (billType) {
    case 0:
    case 7:
    case 10:
        return Group::Out;
    case 1:
    case 6:
    case 11:
        return Group::In;
    case 5:
    case 21:
    case 22:
        return Group::Reimburse;
    case 20:
        return Group::Refund;
    default:
        return Group::Other;
    }
}

} // namespace

QColor billColor(int billType, bool isDark, bool moneyColorFlag, const QColor &otherColor)
{
    // Both shades are fixed by the theme before the switch hands them out: type 0 in the light
    // theme is EB595E with the flag on and 25B87A with it off.
    const QColor red = isDark ? QColor(0x99, 0x39, 0x3D) : QColor(0xEB, 0x59, 0x5E);
    const QColor green = isDark ? QColor(0x1A, 0x82, 0x56) : QColor(0x25, 0xB8, 0x7A);
    switch (groupOf(billType)) {
    case Group::Out:
        return moneyColorFlag ? red : green;
    case Group::In:
        return moneyColorFlag ? green : red;
    case Group::Reimburse:
        return isDark ? QColor(0x2B, 0x71, 0xC2) : QColor(0x37, 0x92, 0xFA);
    case Group::Refund:
        return isDark ? QColor(0x75, 0x75, 0x75) : QColor(0x9E, 0x9E, 0x9E);
    case Group::Other:
        break;
    }
    return otherColor;
}
