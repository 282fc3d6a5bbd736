#include "shell/ui/DefaultMaterialWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "preproc/MaterialList.h"

namespace nodra {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

DefaultMaterialWindow::DefaultMaterialWindow(Problem& P, Materials& M, std::function<std::string()> dataDir,
                                             QWidget* parent)
    : QDialog(parent), P_(P), M_(M), dataDir_(std::move(dataDir)) {
    setObjectName(QStringLiteral("Defaultmtlform"));
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    v->addWidget(Label1);
    ListView1 = new QTreeWidget(this);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    v->addWidget(ListView1, 1);
    auto* buttons = new QHBoxLayout;
    Btnset = new QPushButton(this);
    Btnopen = new QPushButton(this);
    buttons->addWidget(Btnset);
    buttons->addWidget(Btnopen);
    v->addLayout(buttons);
    CreateListColumns();
    applyCaptions();
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &DefaultMaterialWindow::rowClicked);
    connect(Btnset, &QPushButton::clicked, this, &DefaultMaterialWindow::BtnsetClick);
    connect(Btnopen, &QPushButton::clicked, this, &DefaultMaterialWindow::BtnopenClick);
    resize(480, 320);
}

void DefaultMaterialWindow::CreateListColumns() {
    ListView1->setColumnCount(5);
    ListView1->setHeaderLabels({QString(), QStringLiteral("Material file"), QStringLiteral("Size (kb)"),
                                QStringLiteral("Modified"), QStringLiteral("Notes")});
    const int widths[5] = {40, 150, 80, 80, 80};
    for (int c = 0; c < 5; ++c) {
        ListView1->setColumnWidth(c, widths[c]);
        ListView1->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void DefaultMaterialWindow::applyCaptions() {
    setWindowTitle(Q(LangMenuText(743)));
    Btnset->setText(Q(LangMenuText(745)));
    Btnopen->setText(Q(LangMenuText(746)));
    Label1->setText(Q(LangMenuText(744) + " " + M_.DefaultMtlName));
}

void DefaultMaterialWindow::FormShow() {
    Label1->setText(Q(LangMenuText(744) + " " + M_.DefaultMtlName));
    selected_ = M_.DefaultMtlName;
    rows_ = ListMaterialFiles(dataDir_ ? dataDir_() : std::string());
    ListView1->clear();
    int n = 0;
    for (const MaterialFileRow& r : rows_) {
        auto* item = new QTreeWidgetItem(ListView1);
        item->setText(0, QString::number(++n));
        item->setText(1, Q(r.name));
        item->setText(2, QString::number(r.sizeKb));
        item->setText(3, Q(r.modified));
        item->setText(4, Q(r.note));
        for (int c = 0; c < 5; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    ListView1->clearSelection();
    Btnset->setEnabled(false);
    Btnopen->setEnabled(false);
}

void DefaultMaterialWindow::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void DefaultMaterialWindow::rowClicked() {
    const auto items = ListView1->selectedItems();
    const bool any = !items.isEmpty();
    if (any) selected_ = items.front()->text(1).toStdString();
    Btnset->setEnabled(any);
    Btnopen->setEnabled(any);
}

void DefaultMaterialWindow::BtnsetClick() {
    if (!SaveDefMatName(P_, M_, dataDir_ ? dataDir_() : std::string(), selected_, rows_)) return;
    Label1->setText(Q(LangMenuText(744) + " " + M_.DefaultMtlName));
    if (Ask(P_, OpenChosenQuestion(selected_), Buttons::YesNo, Answer::No) == Answer::Yes) BtnopenClick();
}

void DefaultMaterialWindow::BtnopenClick() {
    OpenDefaultMaterialFile(P_, M_, dataDir_ ? dataDir_() : std::string(), selected_);
}

}  // namespace nodra
