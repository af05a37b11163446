#pragma once
// The standard parts of the window system (message-box buttons, file dialogs, the context menu of
// a text box) speak the users' language whatever the machine's locale is.

// Makes Japanese the default locale and loads Qt's own Japanese translations. Returns false when
// the translations are not installed; the windows then still work, with Qt's English texts.
bool InstallJapaneseUi();
