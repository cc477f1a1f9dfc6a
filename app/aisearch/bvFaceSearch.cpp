#include "aisearch/bvFaceSearch.h"

#include "aisearch/BvFaceID.h"
#include "base/XmlLanguage.h"

bvFaceSearch::bvFaceSearch(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("bvFaceSearch"));
    addTab(new QWidget(this), LoadStringFromID(651));
    addTab(new QWidget(this), LoadStringFromID(1238));
    addTab(new QWidget(this), LoadStringFromID(1270));
    connect(this, &QTabWidget::currentChanged, this, &bvFaceSearch::onTab);
    onTab(0);
}

std::function<QWidget *(QWidget *)> &bvFaceSearch::repeatVisitorsFactory()
{
    static std::function<QWidget *(QWidget *)> factory;
    return factory;
}

void bvFaceSearch::onTab(int index)
{
    if (index == 2) {
        // The search pages stay connected as they were.
        if (!m_repeat && repeatVisitorsFactory()) {
            m_repeat = repeatVisitorsFactory()(this);
            QWidget *placeholder = widget(index);
            const QString title = tabText(index);
            blockSignals(true);
            removeTab(index);
            insertTab(index, m_repeat, title);
            setCurrentIndex(index);
            blockSignals(false);
            delete placeholder;
        }
        return;
    }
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
