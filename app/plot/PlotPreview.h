#pragma once

#include "draw/plot/PlotDrawing.h"

#include <QImage>
#include <QWidget>

#include <memory>

// The sheet as the plotter will draw it: white, the pen-down paths in their colours at the pen's
// width, and on request the pen-up moves between them as thin dashed lines.
class PlotPreview : public QWidget
{
    Q_OBJECT

public:
    explicit PlotPreview(QWidget* parent = nullptr);

    void setDrawing(std::shared_ptr<const PlotDrawing> drawing);
    // The sheet alone, before the paths are planned or when there are none.
    void setSheet(QSizeF sheetMm);
    void setPenWidth(double mm);
    void setShowTravel(bool shown);

    const PlotDrawing* drawing() const { return m_drawing.get(); }
    bool showsTravel() const { return m_showTravel; }
    // Where the sheet lies in the widget (its width over sheetMm.width() is the pixels per millimetre).
    QRectF sheetRect() const;

    QSize sizeHint() const override { return QSize(320, 320); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Drawn once per drawing, size and setting: a slide has tens of thousands of paths, and the
    // dialog is repainted far more often than they change.
    QImage drawnSheet() const;
    void changed();

    std::shared_ptr<const PlotDrawing> m_drawing;
    QSizeF m_sheetMm{210, 297};
    double m_penWidthMm = 0.3;
    bool m_showTravel = false;
    mutable QImage m_drawn;
};
