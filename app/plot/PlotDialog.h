#pragma once

#include "app/plot/PlotChoice.h"

#include <QDialog>

#include <memory>
#include <vector>

class PlotPreview;
class PreviewPlanner;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// The dialog "绘图仪导出": format, sheet, margin, pen, traced curves or dots, which colours, the
// G-code machine, and a preview of the planned paths with their count, nodes, lengths and time.
// The paths are planned off the user-interface thread whenever an entry changes them; the latest
// entries win. Whoever runs the plot remembers the choices once it is written.
class PlotDialog : public QDialog
{
    Q_OBJECT

public:
    PlotDialog(PatternPicture pattern, const PlotChoice& choice, QWidget* owner);

    // The entries as they stand.
    PlotChoice choice() const;
    // The numbers of the layers checked (all of them when every one is).
    std::vector<int> keptLayers() const;
    // The job that writes the plot as the entries stand to path.
    OutputJob job(const QString& path) const;

    // The planned paths of the entries as they stand, once planned (the colours left out are left
    // out here too); null before, or for a picture with nothing to plot.
    const PlotDrawing* planned() const { return m_shown.get(); }
    bool isPlanning() const;
    PlotStatistics statistics() const;

    QComboBox* formatBox = nullptr;
    QComboBox* sheetBox = nullptr;
    QCheckBox* landscapeBox = nullptr;
    QDoubleSpinBox* widthBox = nullptr;
    QDoubleSpinBox* heightBox = nullptr;
    QDoubleSpinBox* marginBox = nullptr;
    QDoubleSpinBox* penWidthBox = nullptr;
    QRadioButton* tracedButton = nullptr;
    QRadioButton* dotsButton = nullptr;
    QGroupBox* layersGroup = nullptr;
    // One per layer of the drawing, in its order: chkPlotLayer_0, chkPlotLayer_1, ...
    std::vector<QCheckBox*> layerBoxes;
    QGroupBox* gcodeGroup = nullptr;
    QPlainTextEdit* penUpEdit = nullptr;
    QPlainTextEdit* penDownEdit = nullptr;
    QDoubleSpinBox* drawFeedBox = nullptr;
    QDoubleSpinBox* travelFeedBox = nullptr;
    QCheckBox* filePerColourBox = nullptr;
    QDoubleSpinBox* speedBox = nullptr;
    QCheckBox* showTravelBox = nullptr;
    PlotPreview* preview = nullptr;
    QLabel* statisticsLabel = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* cancelButton = nullptr;

signals:
    // The preview and statistics show the entries as they stand.
    void planShown();

private:
    void showChoice(const PlotChoice& choice);
    void formatChanged();
    void sheetChanged();
    void pathsChanged();
    void planArrived(std::shared_ptr<const PlotDrawing> drawing);
    void showLayers();
    void updateLayerBoxes();
    void updateStatistics();

    PatternPicture m_pattern;
    PreviewPlanner* m_planner = nullptr;
    QVBoxLayout* m_layersLayout = nullptr;
    // Every layer as planned, and what is shown of it: the layers checked.
    std::shared_ptr<const PlotDrawing> m_planned;
    std::shared_ptr<const PlotDrawing> m_shown;
};
