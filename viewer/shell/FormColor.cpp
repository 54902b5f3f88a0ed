/*
 * Manages the one colour key window: two boxes for the top and bottom of the colour range, five
 * scheme buttons, and a picture where the legend is drawn. FormColorForm makes the window on first
 * use and runs FormColor_Form_Load, which fills the boxes and the scheme mark from Scale and draws
 * the legend. Button clicks and key releases in the boxes pass through runEvent to the handlers at
 * the end, which change Scale with SetColourScheme or SetColourRange and then redraw with
 * DrawColorLegend. Two static initialisers register the key picture and reserve the window's room
 * before any window exists.
 */
#include "viewer/shell/FormColor.h"

#include "common/MinMax.h"
#include "common/Ui.h"
#include "gui/Picture.h"
#include "gui/PictureWidget.h"
#include "gui/QtText.h"
#include "gui/ScreenPlace.h"
#include "runtime/Convert.h"
#include "runtime/RuntimeError.h"
#include "runtime/Text.h"
#include "viewer/map/CScale.h"
#include "viewer/map/ErrorBox.h"
#include "viewer/map/SharedState.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The one window, null until FormColorForm makes it; the destructor clears it when the window
// deletes itself on close.
FormColor* theForm = nullptr;

Picture& keyPicture() {
    return FormColorForm().Picture1->picture();
}

// The maps draw their colour key in this window from the program's start on; the first key
// drawn loads it.
[[maybe_unused]] const bool keyInstalled = (setColorKeyPicture(keyPicture), true);

// The picture sits at x 120 in a form 128 wider than it (140 + 128 = 268), leaving the left column
// to the boxes and the buttons; the height adds 16 of margin (450 + 16 = 466).
constexpr int kPictureWidth = 140;
constexpr int kPictureHeight = 450;
constexpr int kFormWidth = kPictureWidth + 128;
constexpr int kFormHeight = kPictureHeight + 16;

// The maps' windows leave room for the key before it first opens.
[[maybe_unused]] const bool sizeArranged =
    (SetArrangedSize(WindowRole::Key, QSize(kFormWidth, kFormHeight)), true);

} // namespace

FormColor::FormColor() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qtText("Elevation(m)"));
    setFixedSize(kFormWidth, kFormHeight);
    SetArrangedWindow(WindowRole::Key, this);

    Label1[1] = new QLabel(qtText("Max"), this);
    Label1[1]->setGeometry(8, 8, 100, 18);
    Text1[0] = new QLineEdit(this);
    Text1[0]->setGeometry(8, 26, 100, 24);
    Label1[2] = new QLabel(qtText("Min."), this);
    Label1[2]->setGeometry(8, 58, 100, 18);
    Text1[1] = new QLineEdit(this);
    Text1[1]->setGeometry(8, 76, 100, 24);

    Frame1 = new QGroupBox(qtText("Color Opt."), this);
    Frame1->setGeometry(8, 112, 100, 160);
    const char* captions[5] = {"GBR", "Grey", "R", "G", "B"};
    for (int i = 0; i < 5; ++i) {
        Option1[i] = new QRadioButton(qtText(captions[i]), Frame1);
        Option1[i]->setGeometry(10, 22 + 26 * i, 80, 22);
        connect(Option1[i], &QRadioButton::clicked, this,
                [i] { runEvent([i] { FormColor_Option1_Click(static_cast<Integer>(i)); }); });
    }

    Picture1 = new PictureWidget(this);
    Picture1->setGeometry(120, 8, kPictureWidth, kPictureHeight);
    // The key is drawn while the form may still be hidden, before any resize event.
    Picture1->picture().resize(kPictureWidth, kPictureHeight);

    for (QLineEdit* t : Text1)
        t->installEventFilter(this);
}

FormColor::~FormColor() {
    if (theForm == this) theForm = nullptr;
}

void FormColor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Placed only at the first show, so later shows keep wherever the user moved the window.
    if (placed_) return;
    placed_ = true;
    // Where the arrangement of the viewer's windows left room for it.
    PlaceArranged(*this, WindowRole::Key);
}

bool FormColor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Each release re-reads the whole box, so the range follows the typing key by key;
        // auto-repeats are skipped, and the modifiers are folded into one mask.
        for (Integer i = 0; i < 2; ++i) {
            if (watched != Text1[static_cast<std::size_t>(i)] || key->isAutoRepeat()) continue;
            int shift = 0;
            if (key->modifiers() & Qt::ShiftModifier) shift |= kShiftMask;
            if (key->modifiers() & Qt::ControlModifier) shift |= kCtrlMask;
            if (key->modifiers() & Qt::AltModifier) shift |= kAltMask;
            const auto code = static_cast<Integer>(keyCodeOfQtKey(key->key()));
            runEvent([=] { FormColor_Text1_KeyUp(i, code, static_cast<Integer>(shift)); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

FormColor& FormColorForm() {
    if (!theForm) {
        // theForm is set before the load runs because FormColor_Form_Load calls FormColorForm
        // itself; otherwise it would make a second window.
        theForm = new FormColor();
        FormColor_Form_Load();
    }
    return *theForm;
}

bool FormColorLoaded() {
    return theForm != nullptr;
}

void UnloadFormColor() {
    delete theForm;
    theForm = nullptr;
}

void FormColor_Form_Load() {
    FormColor& f = FormColorForm();
    // The larger of the two limits goes into Max, so a reversed range still shows its top first:
    // ScaleMax 2 with ScaleMin 5 shows Max 5 and Min 2.
    f.Text1[0]->setText(qtText(Str(MaxS(Scale.ScaleMax, Scale.ScaleMin))));
    f.Text1[1]->setText(qtText(Str(MinS(Scale.ScaleMax, Scale.ScaleMin))));
    // A variant that has no button (the section window keeps its own) marks none.
    if (Scale.col_opt >= 0 && Scale.col_opt < 5)
        f.Option1[static_cast<std::size_t>(Scale.col_opt)]->setChecked(true);
    // A ColorCode below 1 means no scheme has been set yet; scheme 30 is taken with the current
    // option.
    if (Scale.ColorCode < 1) SetColourScheme(30, Scale.col_opt);
    DrawColorLegend();
}

void FormColor_Option1_Click(Integer Index) {
    SetColourScheme(Scale.ColorCode, Index);
    DrawColorLegend();
    ui().DoEvents();
}

void FormColor_Text1_KeyUp(Integer Index, Integer /*KeyCode*/, Integer /*Shift*/) {
    // Only boxes 0 (Max) and 1 (Min) exist.
    if (Index < 0 || Index > 1) throw RuntimeError(err::Subscript);
    FormColor& f = FormColorForm();
    const float x = CSng(Val(programText(f.Text1[static_cast<std::size_t>(Index)]->text())));
    // The box typed in replaces its own limit and keeps the other one from Scale.
    if (Index == 0)
        SetColourRange(x, Scale.ScaleMin);
    else
        SetColourRange(Scale.ScaleMax, x);
    DrawColorLegend();
}
