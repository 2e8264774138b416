#include "framework/OutlinePanel.h"
#include "ui_OutlinePanel.h"

#include "reporting/DisplayList.h"

#include <QTreeWidget>

namespace karvo {

namespace {
constexpr int kPageRole = Qt::UserRole;
constexpr int kTopRole = Qt::UserRole + 1;
} // namespace

OutlinePanel::OutlinePanel(QWidget *parent) : QFrame(parent), m_ui(std::make_unique<Ui::OutlinePanel>())
{
    m_ui->setupUi(this);
    tvIndice = m_ui->tvIndice;
    connect(tvIndice, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { choose(item); });
    connect(tvIndice, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { choose(item); });
    // A click gives the outline the focus (no Tab stop): the arrow keys then
    // move from entry to entry, and the page follows.
    connect(tvIndice, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (tvIndice->hasFocus())
            choose(item);
    });
}

OutlinePanel::~OutlinePanel() = default;

void OutlinePanel::setDocument(const reporting::Document *doc)
{
    tvIndice->clear();
    if (!doc)
        return;
    // An entry goes under the nearest one before it with a smaller level.
    std::vector<std::pair<int, QTreeWidgetItem *>> open;
    QList<QTreeWidgetItem *> tops;
    for (const reporting::OutlineEntry &e : doc->outline) {
        while (!open.empty() && open.back().first >= e.level)
            open.pop_back();
        auto *item = open.empty() ? new QTreeWidgetItem : new QTreeWidgetItem(open.back().second);
        item->setText(0, e.title);
        item->setToolTip(0, QStringLiteral("%1 – Página %2").arg(e.title).arg(e.page + 1));
        item->setData(0, kPageRole, e.page + 1);
        item->setData(0, kTopRole, double(e.top));
        if (open.empty())
            tops << item;
        open.emplace_back(e.level, item);
    }
    tvIndice->addTopLevelItems(tops);
    // As the PDF opens: the outermost entries show their children.
    for (QTreeWidgetItem *top : tops)
        top->setExpanded(true);
}

void OutlinePanel::choose(QTreeWidgetItem *item)
{
    if (item)
        emit entryChosen(item->data(0, kPageRole).toInt(), item->data(0, kTopRole).toDouble());
}

} // namespace karvo
