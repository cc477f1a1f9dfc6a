#pragma once
// Whether video can be decoded on the graphics processor: never here, decoding is software.
#include <QObject>

class bvGpuDec : public QObject
{
    Q_OBJECT
public:
    explicit bvGpuDec(QObject *parent = nullptr);
    static bool isSupportGpuDec();
};
