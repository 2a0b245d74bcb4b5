#pragma once

#include "base/records/grace_period.h"
#include "gui/navigation/base_page.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class Database;
class GracePeriodPresenter;
class NXSwitchWidget;
class QVBoxLayout;

// The grace periods of the user's shown credit cards: today's and the longest period of each
// card, longest today first; outside edit mode the cards left out are hidden. "Settings" turns
// on edit mode: the feature switch (turning it off asks first, then tells the server, stores the
// switch and closes the sheet) and a check box per card; "Confirm" stores the cards left out of
// the comparison (only this user's rows), tells the other views and ends edit mode. "View
// details" opens the guide. The edits live only while the sheet is open.
class GracePeriodListSheet : public BasePage
{
    Q_OBJECT
public:
    // `db` null: the application's database.
    GracePeriodListSheet(Database *db, QString userId, QWidget *parent = nullptr);

    // Opens the sheet over `context` (a dialog on the desktop layout).
    static void show(QWidget *context, Database *db, const QString &userId);

    // The help page on grace periods that the guide's last item opens.
    static inline const QString kHelpUrl
        = QStringLiteral("https://help.nelvox.example/docs/credit-grace-period");

    bool isEditMode() const { return editMode_; }
    bool switchValue() const { return switchValue_; }
    // The sheet's own copy (with the flags edited so far); none until loaded.
    const std::optional<QList<GracePeriod>> &list() const { return list_; }
    // The cards shown as rows, in order (outside edit mode without the ones left out).
    QList<qint64> shownCardIds() const;

    void setEditMode(bool on);
    // A tap on the row of card `assetId` (or its check box): in edit mode with the switch on,
    // flips whether the card takes part.
    void toggleCard(qint64 assetId);
    // The switch of edit mode: on just shows on; off asks for confirmation first.
    void onSwitchChanged(bool on);
    // Stores the flags (when there is a list), ends edit mode and loads again.
    void confirm();
    void openGuide();
    NXSwitchWidget *switchWidget() const { return switch_; }

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void load();
    void rebuild();
    QWidget *buildRow(const GracePeriod &period);
    QWidget *buildBottomBar();

    GracePeriodPresenter *presenter_;
    bool editMode_ = false;
    bool switchValue_ = true;
    bool asking_ = false;
    std::optional<QList<GracePeriod>> list_;
    QWidget *content_ = nullptr;
    QVBoxLayout *layout_ = nullptr;
    NXSwitchWidget *switch_ = nullptr;
    // The rows that take the keys, by account id, and the switch row by a key of its own.
    static constexpr qint64 kSwitchRowKey = -1;
    QHash<qint64, QWidget *> keyedRows_;
};

// The guide of the grace periods: four coloured items explaining the idea; only the last one
// reacts, closing the guide and opening the help page in the browser.
class GracePeriodGuideSheet : public QWidget
{
    Q_OBJECT
public:
    explicit GracePeriodGuideSheet(QWidget *parent = nullptr);
    // The titles of the items, in order.
    QStringList titles() const;
};
