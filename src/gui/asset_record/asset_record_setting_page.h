#pragma once

#include "gui/navigation/base_page.h"

#include <QString>

#include <functional>

class NXPageView;
class QAbstractButton;
class QLabel;
class QWidget;
class UserSession;

// A picture of the guide (an SVG resource) centred in a box 150 high, drawn sharp on
// high-density screens.
QLabel *assetRecordGuidePicture(const QString &path);

// The guide shown before asset records are used for the first time: three pages (welcome,
// balance sheets, the asset trend) that slide, dots under them, "Close" (ends the guide, nothing
// initialised) and "Next step" ("Get Started" on the last page: the guide closes and the
// initialisation page opens with `onReady`).
class AssetRecordSettingPage : public BasePage
{
    Q_OBJECT
public:
    static constexpr int kPageCount = 3;

    // `userId`: the signed-in user, for whom the records are initialised; `session` is handed
    // to the initialisation page.
    AssetRecordSettingPage(QString userId, std::function<void()> onReady, UserSession &session,
        QWidget *parent = nullptr);

    int currentPage() const { return index_; }
    void gotoNextPage();
    void moveToPage(int index);
    QAbstractButton *closeButton() const { return close_; }
    QAbstractButton *nextButton() const { return next_; }
    QWidget *dots() const { return dots_; }

protected:
    void retranslate() override;

private:
    void onPageChanged(int index);
    void updateBar();

    QString userId_;
    std::function<void()> onReady_;
    UserSession &session_;
    NXPageView *pages_;
    QAbstractButton *close_;
    QAbstractButton *next_;
    QWidget *dots_;
    int index_ = 0;
};

// The widest the guide's column of picture and texts grows, margins included.
inline constexpr int kAssetRecordGuideWidth = 720;

// One page of the guide: the picture (150 high, centred), the title (24, bold) and the texts
// of page `index`, in a scrolling column with wide side margins, centred on a wide window.
QWidget *buildAssetRecordGuidePage(int index);
