#pragma once

#include <QTranslator>

/// Japanese for the few words of Qt's own dialogs that Qt's Japanese translation leaves in
/// English (the file dialog's "Folder" among them). Installed after Qt's translation, it is
/// asked first and answers only for those words.
class QtJapaneseTranslator : public QTranslator {
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

    /// Makes Qt's idea of the system's language Japanese for dates and sizes in its dialogs
    /// (the file dialog's columns), whatever the desktop's language. Called before the
    /// application object exists, since Qt reads the locale once; the environment that the
    /// C library and the programs we start see is left as it was.
    static void useJapaneseSystemLocale();
};
