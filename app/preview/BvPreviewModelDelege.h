#pragma once
// Row painter of the live page's tree and the tour-view editor's tree: the node's status icon,
// the drop line of a move inside the tree, the edit button on the hovered channel row, and the
// in-place editor of a channel's name.
#include <QRect>
#include <QStyledItemDelegate>

#include <memory>

class SSPushButton;

class BvPreviewModelDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The longest channel name the editor takes.
    static constexpr int kMaxNameLength = 32;
    // Size of the edit button (the tree model's values).
    static constexpr int kEditButtonWidth = 30;
    static constexpr int kEditButtonHeight = 30;

    explicit BvPreviewModelDelege(bool showEditButton);
    ~BvPreviewModelDelege() override;

    // The edit button's place in a row: right-aligned, vertically centred. The tree hit-tests
    // the same rectangle the delegate paints.
    static QRect editButtonRect(const QRect &row);
    bool showsEditButton() const { return m_bShowEditBtn; }
    // Names in the view's own text colour instead of the nodes' colour: the nodes carry the
    // dark theme's light words, which do not read on a tree with a light face.
    void setViewTextColour(bool on) { m_viewTextColour = on; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool m_bShowEditBtn = false;
    bool m_viewTextColour = false;
    // Only the style source of the painted button; never shown.
    std::unique_ptr<SSPushButton> m_pEditBtn;
};
