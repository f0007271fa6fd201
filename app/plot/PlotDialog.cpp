/*
 * Builds the plot dialog's widgets, fills them from a PlotChoice with showChoice and reads them
 * back with choice(). Any entry that changes the paths goes through pathsChanged, which builds a
 * job with every layer kept and hands it to the PreviewPlanner. The planner's planned signal lands
 * in planArrived: updateLayerBoxes rebuilds the colour check boxes only when the layers differ,
 * then showLayers copies the checked layers into m_shown for the preview and the statistics. Index
 * i of layerBoxes always matches index i of m_planned->layers, and keptLayers and showLayers rely
 * on it. Only updateStatistics sets the export button, and it leaves the button alone while a plan
 * is pending.
 */
#include "app/plot/PlotDialog.h"

#include "app/plot/PlotPreview.h"
#include "app/plot/PreviewPlanner.h"
#include "draw/output/PlotJob.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Accelerated, so holding an arrow steps faster the longer it is held.
QDoubleSpinBox* numberBox(const char* name, double low, double high, int decimals, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // A point for the decimals whatever the desktop's language: as in every other number box.
    box->setLocale(QLocale::c());
    box->setRange(low, high);
    box->setDecimals(decimals);
    box->setAccelerated(true);
    return box;
}

// Tab moves focus instead of inserting a tab, so the form can be tabbed through. The height fits
// three lines plus the frame on both sides and 8 pixels: with a line spacing of 17 and a frame of
// 1 that is 51 + 2 + 8 = 61 pixels.
QPlainTextEdit* snippetEdit(const char* name, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setTabChangesFocus(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    const int lines = 3;
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 2 * edit->frameWidth() + 8);
    return edit;
}

// A box and its unit on one row.
QHBoxLayout* withUnit(QWidget* box, const QString& unit, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(box);
    row->addWidget(new QLabel(unit, parent));
    row->addStretch(1);
    return row;
}

// The square is inset half a pixel and drawn a pixel smaller than the pixmap, so the 1-pixel grey
// outline lands on whole pixels and stays inside.
QPixmap swatch(QRgb colour, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::gray, 1));
    painter.setBrush(QColor::fromRgb(colour));
    painter.drawRect(QRectF(0.5, 0.5, side - 1, side - 1));
    return pixmap;
}

} // namespace

// The planner is parented to the dialog, so Qt deletes it with the dialog.
PlotDialog::PlotDialog(PatternPicture pattern, const PlotChoice& choice, QWidget* owner)
    : QDialog(owner), m_pattern(std::move(pattern)), m_planner(new PreviewPlanner(this))
{
    setObjectName(QStringLiteral("frmPlotPattern"));
    setWindowTitle(QStringLiteral("绘图仪导出"));
    // Over its window only, and never minimised away from it.
    setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    formatBox = new QComboBox(this);
    formatBox->setObjectName(QStringLiteral("cboPlotFormat"));
    // Each item carries its format as an int, which choice() reads back and showChoice finds with
    // findData.
    for (const ExportFormat format : plotFormats())
        formatBox->addItem(plotFormatLabel(format), int(format));

    sheetBox = new QComboBox(this);
    sheetBox->setObjectName(QStringLiteral("cboPlotSheet"));
    for (int sheet = 0; sheet < plotSheetCount; ++sheet)
        sheetBox->addItem(plotSheetLabel(sheet));
    landscapeBox = new QCheckBox(QStringLiteral("横向"), this);
    landscapeBox->setObjectName(QStringLiteral("chkPlotLandscape"));
    widthBox = numberBox("spnPlotWidth", minPlotSideMm, maxPlotSideMm, 1, this);
    heightBox = numberBox("spnPlotHeight", minPlotSideMm, maxPlotSideMm, 1, this);
    marginBox = numberBox("spnPlotMargin", 0, 200, 1, this);
    penWidthBox = numberBox("spnPenWidth", 0.05, 5, 2, this);
    penWidthBox->setSingleStep(0.05);

    tracedButton = new QRadioButton(QStringLiteral("描线"), this);
    tracedButton->setObjectName(QStringLiteral("optTraced"));
    tracedButton->setToolTip(QStringLiteral("每条曲线画成点所在的连续曲线，星形画成闭合轮廓"));
    dotsButton = new QRadioButton(QStringLiteral("点"), this);
    dotsButton->setObjectName(QStringLiteral("optDots"));
    dotsButton->setToolTip(QStringLiteral("每个点落一次笔"));
    auto* modes = new QButtonGroup(this);
    modes->addButton(tracedButton);
    modes->addButton(dotsButton);

    layersGroup = new QGroupBox(QStringLiteral("颜色"), this);
    layersGroup->setObjectName(QStringLiteral("grpPlotLayers"));
    // updateLayerBoxes adds one check box per colour to this layout once a plan arrives.
    m_layersLayout = new QVBoxLayout(layersGroup);
    // Until the paths are planned, the colours are not known.
    layersGroup->setVisible(false);

    gcodeGroup = new QGroupBox(QStringLiteral("G-code"), this);
    gcodeGroup->setObjectName(QStringLiteral("grpGcode"));
    penUpEdit = snippetEdit("txtPenUp", gcodeGroup);
    penDownEdit = snippetEdit("txtPenDown", gcodeGroup);
    drawFeedBox = numberBox("spnDrawFeed", 1, 100000, 0, gcodeGroup);
    travelFeedBox = numberBox("spnTravelFeed", 1, 100000, 0, gcodeGroup);
    filePerColourBox = new QCheckBox(QStringLiteral("每种颜色一个文件"), gcodeGroup);
    filePerColourBox->setObjectName(QStringLiteral("chkFilePerColour"));
    filePerColourBox->setToolTip(QStringLiteral("不选时一个文件，换色处暂停换笔"));
    auto* gcodeForm = new QFormLayout(gcodeGroup);
    gcodeForm->addRow(QStringLiteral("抬笔："), penUpEdit);
    gcodeForm->addRow(QStringLiteral("落笔："), penDownEdit);
    gcodeForm->addRow(QStringLiteral("绘图进给："), withUnit(drawFeedBox, QStringLiteral("毫米/分"), gcodeGroup));
    gcodeForm->addRow(QStringLiteral("移动进给："), withUnit(travelFeedBox, QStringLiteral("毫米/分"), gcodeGroup));
    gcodeForm->addRow(QString(), filePerColourBox);

    speedBox = numberBox("spnPlotSpeed", 0.1, 10000, 1, this);
    showTravelBox = new QCheckBox(QStringLiteral("显示抬笔移动"), this);
    showTravelBox->setObjectName(QStringLiteral("chkShowTravel"));
    preview = new PlotPreview(this);
    statisticsLabel = new QLabel(this);
    statisticsLabel->setObjectName(QStringLiteral("lblPlotStatistics"));
    statisticsLabel->setWordWrap(true);

    exportButton = new QPushButton(QStringLiteral("导出…"), this);
    exportButton->setObjectName(QStringLiteral("cmdExport"));
    exportButton->setDefault(true);
    // Until the paths are planned: there may be nothing to plot.
    exportButton->setEnabled(false);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    cancelButton->setAutoDefault(false);

    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(sheetBox);
    sheetRow->addWidget(landscapeBox);
    sheetRow->addStretch(1);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(widthBox);
    sizeRow->addWidget(new QLabel(QStringLiteral("×"), this));
    sizeRow->addWidget(heightBox);
    sizeRow->addWidget(new QLabel(QStringLiteral("毫米"), this));
    sizeRow->addStretch(1);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(tracedButton);
    modeRow->addWidget(dotsButton);
    modeRow->addStretch(1);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("格式："), formatBox);
    form->addRow(QStringLiteral("纸张："), sheetRow);
    form->addRow(QStringLiteral("宽 × 高："), sizeRow);
    form->addRow(QStringLiteral("边距："), withUnit(marginBox, QStringLiteral("毫米"), this));
    form->addRow(QStringLiteral("笔宽："), withUnit(penWidthBox, QStringLiteral("毫米"), this));
    form->addRow(QStringLiteral("方式："), modeRow);
    form->addRow(QStringLiteral("速度："), withUnit(speedBox, QStringLiteral("毫米/秒（估算时间用）"), this));
    auto* entries = new QVBoxLayout;
    entries->addLayout(form);
    entries->addWidget(layersGroup);
    entries->addWidget(gcodeGroup);
    entries->addStretch(1);

    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(preview, 1);
    previewColumn->addWidget(showTravelBox);
    previewColumn->addWidget(statisticsLabel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(exportButton);
    buttons->addWidget(cancelButton);
    auto* top = new QHBoxLayout;
    top->addLayout(entries);
    top->addLayout(previewColumn, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // Connected before showChoice, whose call to sheetChanged already requests the first plan.
    connect(m_planner, &PreviewPlanner::planned, this, &PlotDialog::planArrived);
    showChoice(choice);

    // The entries are connected only after the first showChoice, which updates the preview and
    // requests the plan itself.
    connect(formatBox, &QComboBox::currentIndexChanged, this, &PlotDialog::formatChanged);
    connect(sheetBox, &QComboBox::currentIndexChanged, this, &PlotDialog::sheetChanged);
    connect(landscapeBox, &QCheckBox::toggled, this, &PlotDialog::pathsChanged);
    for (QDoubleSpinBox* box : {widthBox, heightBox, marginBox})
        connect(box, &QDoubleSpinBox::valueChanged, this, &PlotDialog::pathsChanged);
    // The pen width goes both to the preview's stroke and, through choice(), into the job, so the
    // paths are planned again.
    connect(penWidthBox, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        preview->setPenWidth(mm);
        pathsChanged();
    });
    connect(tracedButton, &QRadioButton::toggled, this, &PlotDialog::pathsChanged);
    // The speed only feeds the time estimate, so the text is redone without planning again.
    connect(speedBox, &QDoubleSpinBox::valueChanged, this, &PlotDialog::updateStatistics);
    connect(showTravelBox, &QCheckBox::toggled, preview, &PlotPreview::setShowTravel);
    // Accepts only while the button is enabled, so the dialog can't end before a plan with a
    // colour checked has arrived.
    connect(exportButton, &QPushButton::clicked, this, [this] {
        if (exportButton->isEnabled())
            accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    formatBox->setFocus();
}

bool PlotDialog::isPlanning() const { return m_planner->isBusy(); }

// Signals of the entries that replan are blocked while nine values are set, so they don't start
// nine plans. After the block, formatChanged and sheetChanged each run once, and sheetChanged
// starts the single plan.
void PlotDialog::showChoice(const PlotChoice& choice)
{
    {
        const QSignalBlocker quietFormat(formatBox), quietSheet(sheetBox), quietLandscape(landscapeBox),
            quietWidth(widthBox), quietHeight(heightBox), quietMargin(marginBox), quietPen(penWidthBox),
            quietTraced(tracedButton), quietSpeed(speedBox);
        // findData gives -1 for a format not in the list, and max turns that into the first
        // format.
        formatBox->setCurrentIndex(std::max(0, formatBox->findData(int(choice.format))));
        // A stored sheet outside 0..3 is clamped onto the nearest one offered.
        sheetBox->setCurrentIndex(std::clamp(choice.sheet, 0, plotSheetCount - 1));
        landscapeBox->setChecked(choice.landscape);
        // The spin box clamps a value outside minPlotSideMm..maxPlotSideMm to its range.
        widthBox->setValue(choice.widthMm);
        heightBox->setValue(choice.heightMm);
        marginBox->setValue(choice.marginMm);
        penWidthBox->setValue(choice.penWidthMm);
        (choice.mode == PlotMode::Dots ? dotsButton : tracedButton)->setChecked(true);
        speedBox->setValue(choice.speedMmPerSecond);
    }
    showTravelBox->setChecked(choice.showTravel);
    penUpEdit->setPlainText(choice.gcode.penUp);
    penDownEdit->setPlainText(choice.gcode.penDown);
    drawFeedBox->setValue(choice.gcode.drawFeed);
    travelFeedBox->setValue(choice.gcode.travelFeed);
    filePerColourBox->setChecked(choice.gcode.filePerColour);
    // Set directly because the boxes' signals are blocked or, on the first call, not yet
    // connected.
    preview->setPenWidth(choice.penWidthMm);
    preview->setShowTravel(choice.showTravel);
    formatChanged();
    sheetChanged();
}

PlotChoice PlotDialog::choice() const
{
    PlotChoice choice;
    // Read from the item's data, not its index, so the order of plotFormats can change.
    choice.format = ExportFormat(formatBox->currentData().toInt());
    choice.sheet = sheetBox->currentIndex();
    choice.landscape = landscapeBox->isChecked();
    choice.widthMm = widthBox->value();
    choice.heightMm = heightBox->value();
    choice.marginMm = marginBox->value();
    choice.penWidthMm = penWidthBox->value();
    choice.mode = dotsButton->isChecked() ? PlotMode::Dots : PlotMode::Traced;
    choice.speedMmPerSecond = speedBox->value();
    choice.showTravel = showTravelBox->isChecked();
    choice.gcode.penUp = penUpEdit->toPlainText();
    choice.gcode.penDown = penDownEdit->toPlainText();
    choice.gcode.drawFeed = drawFeedBox->value();
    choice.gcode.travelFeed = travelFeedBox->value();
    choice.gcode.filePerColour = filePerColourBox->isChecked();
    return choice;
}

// Empty means keep every layer. For example, with three colours all checked the result is {}, and
// with the third unchecked it is the numbers of the first two. Reads m_planned->layers at the
// boxes' indices, which updateLayerBoxes keeps the same length.
std::vector<int> PlotDialog::keptLayers() const
{
    std::vector<int> kept;
    bool all = true;
    for (std::size_t i = 0; i < layerBoxes.size(); ++i) {
        if (layerBoxes[i]->isChecked())
            kept.push_back(m_planned->layers[i].number);
        else
            all = false;
    }
    return all ? std::vector<int>{} : kept;
}

OutputJob PlotDialog::job(const QString& path) const { return plotJobFor(m_pattern, choice(), keptLayers(), path); }

// Counts only the checked layers, since m_shown holds just those. Before any plan, and when there
// is nothing to plot, it is empty.
PlotStatistics PlotDialog::statistics() const { return m_shown ? plotStatistics(*m_shown) : PlotStatistics{}; }

void PlotDialog::formatChanged()
{
    // The machine's snippets and speeds belong to G-code alone.
    gcodeGroup->setVisible(ExportFormat(formatBox->currentData().toInt()) == ExportFormat::Gcode);
}

// A custom sheet takes its size from the width and height boxes, so orientation has no meaning
// there. A paper sheet has a fixed size, so only orientation applies. Either way the frame
// changes, so the paths are planned again.
void PlotDialog::sheetChanged()
{
    const bool custom = sheetBox->currentIndex() == customPlotSheet;
    landscapeBox->setEnabled(!custom);
    widthBox->setEnabled(custom);
    heightBox->setEnabled(custom);
    pathsChanged();
}

void PlotDialog::pathsChanged()
{
    // Every layer is planned: the colours checked are chosen among them without planning again.
    const OutputJob all = plotJobFor(m_pattern, choice(), {}, QString());
    // The sheet outline follows the entries at once, before the new paths arrive.
    preview->setSheet(sheetMillimetres(all.frame));
    statisticsLabel->setText(QStringLiteral("正在计算路径…"));
    m_planner->request(all);
}

// A null drawing means nothing to plot; updateLayerBoxes treats it as no layers and removes every
// box.
void PlotDialog::planArrived(std::shared_ptr<const PlotDrawing> drawing)
{
    m_planned = std::move(drawing);
    updateLayerBoxes();
    showLayers();
}

// The boxes are kept when names and colours match pair by pair in order. Then a replan caused by,
// say, a margin change keeps the user's checks without rebuilding anything.
void PlotDialog::updateLayerBoxes()
{
    const std::vector<PlotLayer> none;
    const std::vector<PlotLayer>& layers = m_planned ? m_planned->layers : none;
    const bool same = layers.size() == layerBoxes.size()
                      && std::equal(layers.begin(), layers.end(), layerBoxes.begin(),
                                    [](const PlotLayer& layer, const QCheckBox* box) {
                                        return box->text() == layer.name
                                               && box->property("colour").toUInt() == layer.colour;
                                    });
    if (same)
        return;
    // A colour left out stays left out while the drawing keeps it.
    std::vector<QRgb> leftOut;
    for (const QCheckBox* box : layerBoxes) {
        if (!box->isChecked())
            leftOut.push_back(box->property("colour").toUInt());
        // Deleting the box also removes it from m_layersLayout.
        delete box;
    }
    layerBoxes.clear();
    const int side = fontMetrics().height();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        auto* box = new QCheckBox(layers[i].name, layersGroup);
        box->setObjectName(QStringLiteral("chkPlotLayer_%1").arg(i));
        box->setProperty("colour", uint(layers[i].colour));
        box->setIcon(swatch(layers[i].colour, side));
        // A colour is checked unless it was unchecked before. For example, if red was checked and
        // blue unchecked, and the new plan has blue and green, blue comes back unchecked and green
        // checked.
        box->setChecked(std::find(leftOut.begin(), leftOut.end(), layers[i].colour) == leftOut.end());
        // Toggling a colour only filters the planned drawing; nothing is planned again.
        connect(box, &QCheckBox::toggled, this, &PlotDialog::showLayers);
        m_layersLayout->addWidget(box);
        // Needed because the group may already be visible, and widgets added to a visible parent
        // stay hidden until shown.
        box->show();
        layerBoxes.push_back(box);
    }
    layersGroup->setVisible(!layers.empty());
}

// Builds a new drawing each time and copies in the checked layers. The preview may still hold the
// old one, which is left untouched. Needs layerBoxes to match m_planned->layers, so planArrived
// calls updateLayerBoxes first.
void PlotDialog::showLayers()
{
    if (m_planned) {
        auto shown = std::make_shared<PlotDrawing>();
        shown->sheetMm = m_planned->sheetMm;
        shown->dotDiameterMm = m_planned->dotDiameterMm;
        for (std::size_t i = 0; i < m_planned->layers.size(); ++i) {
            if (layerBoxes[i]->isChecked())
                shown->layers.push_back(m_planned->layers[i]);
        }
        m_shown = std::move(shown);
    } else {
        m_shown.reset();
    }
    preview->setDrawing(m_shown);
    updateStatistics();
    // Emitted after the preview and the text are both up to date.
    emit planShown();
}

void PlotDialog::updateStatistics()
{
    // While a plan is pending the label keeps saying paths are being calculated, and the numbers
    // would describe the old plan.
    if (isPlanning())
        return;
    const bool anyKept = std::any_of(layerBoxes.begin(), layerBoxes.end(),
                                     [](const QCheckBox* box) { return box->isChecked(); });
    // Export needs both a plan and at least one checked colour; the two texts below say which of
    // them is missing.
    exportButton->setEnabled(m_planned && anyKept);
    if (!m_planned)
        statisticsLabel->setText(QStringLiteral("这幅图案没有可以绘制的路径。"));
    else if (!anyKept)
        statisticsLabel->setText(QStringLiteral("请至少选择一种颜色。"));
    else
        statisticsLabel->setText(plotStatisticsText(statistics(), speedBox->value()));
}
