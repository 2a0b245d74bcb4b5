/*
 * Turns the typed arguments of account pages into keyed maps and back. Writing leaves out optional
 * fields that are unset, so their absence survives the round trip. Reading asks a PageArgsReader
 * for each key of the page, adds the page's own complaints with missing() or invalid(), and calls
 * accept() last; its verdict decides between the filled struct and none, so a field's fallback
 * value never gets past a refusal.
 */
#include "base/asset/asset_page_args.h"

PageArgs asset_page_args::idArgs(qint64 id)
{
    return { { QStringLiteral("id"), id } };
}

std::optional<qint64> asset_page_args::readId(const QString &page, const PageArgs &args)
{
    PageArgsReader reader(page, args);
    const std::optional<qint64> id = reader.longArg(QStringLiteral("id"));
    // longArg() gives none both for an absent key and for a mistyped one, so has() tells them
    // apart: only an absent id is reported as missing here.
    if (!id && !reader.has(QStringLiteral("id")))
        reader.missing(QStringLiteral("id"));
    if (!reader.accept())
        return std::nullopt;
    return id;
}

PageArgs SubmitAssetArgs::toArgs() const
{
    PageArgs args;
    if (id)
        args.insert(QStringLiteral("id"), *id);
    if (type)
        args.insert(QStringLiteral("type"), *type);
    if (stype)
        args.insert(QStringLiteral("stype"), *stype);
    if (name)
        args.insert(QStringLiteral("name"), *name);
    if (bank)
        args.insert(QStringLiteral("bank"), *bank);
    return args;
}

std::optional<SubmitAssetArgs> SubmitAssetArgs::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    SubmitAssetArgs read;
    read.id = reader.longArg(QStringLiteral("id"));
    read.type = reader.intArg(QStringLiteral("type"));
    read.stype = reader.intArg(QStringLiteral("stype"));
    read.name = reader.textArg(QStringLiteral("name"));
    read.bank = reader.textArg(QStringLiteral("bank"));
    // Either key will do: id alone edits, type alone creates. The has() checks keep a mistyped id
    // or type from being reported as a missing type as well.
    if (!read.id && !read.type && !reader.has(QStringLiteral("id"))
        && !reader.has(QStringLiteral("type")))
        reader.missing(QStringLiteral("type"));
    if (!reader.accept())
        return std::nullopt;
    return read;
}

PageArgs AssetSortArgs::toArgs() const
{
    // The type is required on reading, so it is written even when it is 0, unlike the optional
    // keys below.
    PageArgs args { { QStringLiteral("type"), type } };
    if (stype)
        args.insert(QStringLiteral("stype"), *stype);
    if (status)
        args.insert(QStringLiteral("status"), *status);
    return args;
}

std::optional<AssetSortArgs> AssetSortArgs::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    AssetSortArgs read;
    const std::optional<int> type = reader.intArg(QStringLiteral("type"));
    if (!type && !reader.has(QStringLiteral("type")))
        reader.missing(QStringLiteral("type"));
    // The 0 only fills the field: a missing type was reported above, and accept() refuses before
    // the struct is returned.
    read.type = type.value_or(0);
    read.stype = reader.intArg(QStringLiteral("stype"));
    read.status = reader.intArg(QStringLiteral("status"));
    if (!reader.accept())
        return std::nullopt;
    return read;
}

PageArgs SubmitLoanArgs::toArgs() const
{
    PageArgs args;
    if (id)
        args.insert(QStringLiteral("id"), *id);
    if (stype)
        args.insert(QStringLiteral("stype"), *stype);
    return args;
}

std::optional<SubmitLoanArgs> SubmitLoanArgs::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    SubmitLoanArgs read;
    read.id = reader.longArg(QStringLiteral("id"));
    read.stype = reader.intArg(QStringLiteral("stype"));
    // An absent sub-type passes and stays none; one that is given has to be kSubTypeDebt or
    // kSubTypeLoan.
    if (read.stype && *read.stype != Asset::kSubTypeDebt && *read.stype != Asset::kSubTypeLoan)
        reader.invalid(QStringLiteral("stype"), QStringLiteral("is neither a debt nor a loan"));
    if (!reader.accept())
        return std::nullopt;
    return read;
}

PageArgs AppendDebtArgs::toArgs() const
{
    PageArgs args;
    if (bill)
        args.insert(QStringLiteral("bill"), QVariant::fromValue(*bill));
    if (id)
        args.insert(QStringLiteral("id"), *id);
    return args;
}

std::optional<AppendDebtArgs> AppendDebtArgs::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    AppendDebtArgs read;
    read.bill = reader.recordArg<Bill>(QStringLiteral("bill"));
    read.id = reader.longArg(QStringLiteral("id"));
    // With both keys given, both fields are filled; only when neither key is there is an argument
    // reported missing, under the name id.
    if (!read.bill && !read.id && !reader.has(QStringLiteral("bill"))
        && !reader.has(QStringLiteral("id")))
        reader.missing(QStringLiteral("id"));
    if (!reader.accept())
        return std::nullopt;
    return read;
}

PageArgs DebtLoanHomeArgs::toArgs() const
{
    return { { QStringLiteral("stype"), stype }, { QStringLiteral("status"), status } };
}

std::optional<DebtLoanHomeArgs> DebtLoanHomeArgs::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    DebtLoanHomeArgs read;
    // Nothing is required here: empty arguments open the unfinished debts, status 0.
    read.stype = reader.intArg(QStringLiteral("stype")).value_or(Asset::kSubTypeDebt);
    read.status = reader.intArg(QStringLiteral("status")).value_or(0);
    if (!reader.accept())
        return std::nullopt;
    return read;
}
