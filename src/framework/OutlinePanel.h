#pragma once
// The preview window's side panel with the report's outline: the same
// entries the PDF's bookmarks hold (quarter type, shipping date, order ...),
// nested as the groups are. Clicking an entry shows the page where its
// group starts.

#include <QFrame>
#include <memory>

namespace Ui {
class OutlinePanel;
}

class QTreeWidget;
class QTreeWidgetItem;

namespace karvo {

namespace reporting {
class Document;
}

class OutlinePanel : public QFrame {
    Q_OBJECT
public:
    explicit OutlinePanel(QWidget *parent = nullptr);
    ~OutlinePanel() override;

    // Fills the tree from the document's outline (empty for none).
    void setDocument(const reporting::Document *doc);

    QTreeWidget *tvIndice = nullptr;

signals:
    // An entry was chosen: the page (1-based) and the place on it, in points
    // from the page's top.
    void entryChosen(int pageNumber, double top);

private:
    void choose(QTreeWidgetItem *item);

    std::unique_ptr<Ui::OutlinePanel> m_ui;
};

} // namespace karvo
