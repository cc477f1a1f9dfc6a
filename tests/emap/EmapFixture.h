#pragma once
// A tree of two devices with four channels each (the tree tests' standard shape) over a fresh
// "base" database with the e-map tables, the one e-map catalogue, and map pictures written into
// the test's folder. The E-Map folder beside the process's settings file is emptied per test.
#include "TreeFixture.h"

#include "emap/BvEMapsModel.h"

#include <QImage>
#include <QTemporaryDir>

#include <memory>

class BvEmap;

class EmapTest : public TreeTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A picture file of that size and format ("png", "jpg") in the test's folder.
    QString picture(const QString &name, int w = 420, int h = 360, const char *format = "png");
    // A map added through the catalogue from a new picture.
    BvEmap *addMap(const QString &name, int w = 420, int h = 360);
    static QString scalar(const QString &sql);

    QTemporaryDir dir;
    std::unique_ptr<BvEMapsModel> maps;
};
