#pragma once

#include "gui/navigation/base_page.h"

class ActivityIndicator;
class DecoratedLineEdit;
class DialogButton;
class NXListTile;
class ProxySettingsState;
class QAbstractButton;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The proxy form, shown as a dialog that only its own buttons close: the protocol row ("HTTP" or
// no proxy), the address and port fields with their messages, the Test button with its result,
// and Cancel and Save. The rules live in `ProxySettingsState` (base/labs).
class ProxySettingsPage : public BasePage
{
    Q_OBJECT
public:
    explicit ProxySettingsPage(QWidget *parent = nullptr);

    ProxySettingsState *state() const { return state_; }
    NXListTile *protocolRow() const { return protocolRow_; }
    DecoratedLineEdit *addressField() const { return address_; }
    DecoratedLineEdit *portField() const { return port_; }
    QLabel *addressError() const { return addressError_; }
    QLabel *portError() const { return portError_; }
    QLabel *testResultLabel() const { return result_; }
    QAbstractButton *testButton() const;
    DialogButton *saveButton() const { return save_; }
    DialogButton *cancelButton() const { return cancel_; }

    void save();

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void showProtocol();
    void showTest();

    ProxySettingsState *state_;
    QLabel *title_;
    QVBoxLayout *protocolBox_;
    NXListTile *protocolRow_ = nullptr;
    QWidget *fields_;
    QLabel *addressLabel_;
    DecoratedLineEdit *address_;
    QLabel *addressError_;
    QLabel *portLabel_;
    DecoratedLineEdit *port_;
    QLabel *portError_;
    QWidget *testRow_;
    QWidget *test_;
    ActivityIndicator *spinner_;
    QLabel *result_;
    DialogButton *cancel_;
    DialogButton *save_;
};
