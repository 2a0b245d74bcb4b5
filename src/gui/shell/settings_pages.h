#pragma once

class QString;
class QWidget;

// Registers "SettingsPage" (the side menu's "settings" and the link "open_setting") and
// "CrossPlatformPage".
void registerSettingsPages();

// The page the settings page shows for a pane key: the page registered under the key's name
// (`settingsPaneName`), the current book's category management for "category", the tag management
// with its title over its tabs for "tag", or a placeholder for a page not built yet.
QWidget *makeSettingsPane(const QString &key);
