#pragma once

#include <QDialog>

/// The About box: the icon, the program's name and version, a line about it, and OK.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    /// Makes the dialog; show it with exec().
    explicit AboutDialog(QWidget* parent = nullptr);
};
