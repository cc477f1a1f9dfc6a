#pragma once
// The map of one counting group: the picture, the reference size of the device's map
// coordinates, the view with which the editor opens it, and the camera markers on it. Its users
// read and write the fields directly; the record only starts and empties them.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

// One camera marker: the channel, its place in overview units and its label.
class bvEditSceneObject : public QObject
{
    Q_OBJECT
public:
    explicit bvEditSceneObject(QObject *parent = nullptr) : QObject(parent) {}
    qint64 m_chnId = 0;
    QPointF m_pos;  // base frame
    QString m_label;
    int m_enterCnt = 0;
    int m_exitCnt = 0;
};

class bvSceneSingleEmap : public QObject
{
    Q_OBJECT
public:
    explicit bvSceneSingleEmap(QObject *parent = nullptr);

    void ClearData();

    QByteArray m_imageData;
    double m_dScale = 1.0;
    double m_dViewX = 0;
    double m_dViewY = 0;
    double m_dRefWidth = 0;
    double m_dRefHeight = 0;
    double m_dViewWidth = 320.0;
    double m_dViewHeight = 180.0;
    // Meaningful once a map was read; 1 until then so that nothing divides by 0.
    double m_dRateX = 1.0;
    double m_dRateY = 1.0;
    bool m_bImageChanged = false;
    QList<QPointer<bvEditSceneObject>> m_listCamPos;
};
