#pragma once
// Dialog 158: how the note lengths change, by a percentage of each note's length or by a number of
// units, and for which lengths (at least "min. Einheiten", at most "max. Einheiten"). The value is
// shown as "75%" or "+20"; typing either form switches the mode, and the arrows step the value.

#include <cstdint>
#include <string>

#include "gui/dialogs/CVelmoraDialog.h"

class QLineEdit;
class QRadioButton;
class QToolButton;

class CNoteLengthDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    static constexpr int percentmode = 0;
    static constexpr int incrementmode = 1;
    // No length is above this; also the highest value the fields take.
    static constexpr int64_t nolimit = 2147483647;

    explicit CNoteLengthDlg(QWidget* parent = nullptr);

    QRadioButton* percentbutton() const { return percent_; }
    QRadioButton* incrementbutton() const { return increment_; }
    QLineEdit* valueedit() const { return value_; }
    QToolButton* upbutton() const { return up_; }
    QToolButton* downbutton() const { return down_; }
    QLineEdit* minedit() const { return min_; }
    QLineEdit* maxedit() const { return max_; }

    // "75%" in percent mode, "+20" in increment mode.
    QString valuetext() const;
    // A step of the arrows: the value moves by delta; in percent mode it stays at 0 or above.
    void step(int delta);
    // Takes the range fields and ends with OK.
    void accept() override;

    int m_nMode = percentmode;
    int m_nValue = 100;
    std::string mintext = "0";
    std::string maxtext;
    // The range as OK read it: the digits of the fields; an upper field that is empty or holds
    // anything but digits and blanks sets no limit.
    int64_t minnotelength = 0;
    int64_t maxnotelength = nolimit;

private:
    void typed(const QString& text);
    void modechosen(int mode);
    void showvalue();

    QRadioButton* percent_ = nullptr;
    QRadioButton* increment_ = nullptr;
    QLineEdit* value_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    QLineEdit* min_ = nullptr;
    QLineEdit* max_ = nullptr;
};
