#pragma once

#include <QRgb>
#include <QString>

// Chinese names of pen colours, for naming a plot's layers as plotter tools show them.

// The name of a colour: the curve plotters' own colours and the basic colours by name, any other
// colour by the nearest of those.
QString colourName(QRgb colour);

// A layer's label: its number, a space and its colour's name ("1 黄色").
QString plotLayerName(int number, QRgb colour);
