#include "aisearch/bvFaceSearch.h"

#include "aisearch/BvFaceID.h"
#include "base/XmlLanguage.h"

bvFaceSearch::bvFaceSearch(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("bvFaceSearch"));
    addTab(new QWidget(this), LoadStringFromID(651));
    addTab(new QWidget(this), LoadStringFromID(1238));
    connect(this, &QTabWidget::currentChanged, this, &bvFaceSearch::onTab);
    onTab(0);
}

void bvFaceSearch::onTab(int index)
{
    BvFaceID *&page = index == 0 ? m_face : m_objects;
    if (!page) {
        page = new BvFaceID(index == 0, nullptr, this);
        const QString title = tabText(index);
        QWidget *placeholder = widget(index);
        blockSignals(true);
        removeTab(index);
        insertTab(index, page, title);
        setCurrentIndex(index);
        blockSignals(false);
        delete placeholder;
    }
    for (BvFaceID *p : {m_face, m_objects})
        if (p)
            p->connectSignal(p == page);
}
