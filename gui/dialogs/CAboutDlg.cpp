/*
 * Builds a fixed row of one icon beside two labels; the texts are set in the constructor and not
 * changed afterwards.
 */
#include "gui/dialogs/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/app/AppIcon.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/UiText.h"
#include "text/TextFormat.h"
#include "text/TextIds.h"

// The minor number is padded to two digits: 1 and 7 give "1.07", 1 and 12 give "1.12".
QString CAboutDlg::versiontext() {
    return qtext(formattext("%d.%02d", {CVelmoraApp::versionmajor, CVelmoraApp::versionminor}));
}

CAboutDlg::CAboutDlg(QWidget* parent) : CVelmoraDialog(100, uitext("about.caption"), parent) {
    auto* icon = new QLabel(this);
    icon->setObjectName("icon");
    icon->setPixmap(appiconpixmap(64));
    icon->setAccessibleName(uitext(TextId::applicationtitle));
    version_ = new QLabel(uitext("about.version") + " " + versiontext(), this);
    version_->setObjectName("version");
    version_->setAccessibleName(version_->text());
    licence_ = new QLabel(uitext("about.licence"), this);
    licence_->setObjectName("licence");
    licence_->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->addWidget(version_);
    texts->addWidget(licence_);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    // Stretch 1 hands the extra width to the texts, so the icon keeps its place at the left when
    // the dialog is widened.
    row->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(makebuttons(false));
    setMinimumWidth(360);
}
