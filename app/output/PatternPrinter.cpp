#include "app/output/PatternPrinter.h"

#include "app/widgets/Dialogs.h"
#include "draw/output/FrameRenderer.h"

#include <QPainter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <new>

namespace {

// A gradient is printed from pixels no finer than this: a finer dither shows nothing more on
// paper, and at a printer's 1200 dpi an A4 page of pixels would take half a gigabyte.
constexpr double backgroundDpi = 300;

// A picture's canvas background with nothing drawn on it: a frame renderer given it sweeps the
// background alone, a gradient dithered exactly as in the pixel exports.
class BackgroundOnly final : public PictureSource
{
public:
    explicit BackgroundOnly(std::shared_ptr<const PictureSource> picture) : m_picture(std::move(picture)) {}

    QSize size() const override { return m_picture->size(); }
    QImage render(qreal) const override { return {}; }
    void paintVector(QPainter&) const override {}
    SurfaceBackground canvasBackground() const override { return m_picture->canvasBackground(); }
    void renderRegion(const PixelBuffer& view, double scale, QPoint origin, PictureLayers layers) const override
    {
        // A frame of the picture's own size takes its pixels whole, background and all; the
        // drawing painted over them afterwards lands on its own pixels.
        if (layers == PictureLayers::Whole)
            m_picture->renderRegion(view, scale, origin, layers);
    }

private:
    std::shared_ptr<const PictureSource> m_picture;
};

// The frame's gradient as dithered pixels over the whole frame, then the drawing as vectors on it.
// False when the pixels cannot be had.
bool paintOverDitheredGradient(QPainter& painter, const FrameRenderer& frame, const PatternPicture& pattern,
                               double deviceDpi)
{
    const double shrink = std::min(1.0, backgroundDpi / deviceDpi);
    const QSize pixels = (QSizeF(frame.frameSize()) * shrink).toSize().expandedTo(QSize(1, 1));
    QImage background;
    try {
        background = FrameRenderer(std::make_shared<BackgroundOnly>(pattern.picture), pixels).render();
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (background.isNull())
        return false;
    painter.save();
    // Each dithered pixel stays a sharp square, and the PDF a printer is sent keeps every pixel:
    // smoothing, or the JPEG Qt would otherwise choose, blends the dither back into bands.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(frame.frameSize())), background);
    const PatternPlacement& placement = frame.placement();
    painter.translate(placement.offset);
    painter.scale(placement.scale, placement.scale);
    pattern.picture->paintVectorLayers(painter, PictureLayers::DrawingOnly);
    painter.restore();
    return true;
}

} // namespace

bool printPatternTo(QPrinter& printer, const PatternPicture& pattern)
{
    if (!pattern.picture)
        return false;
    // The painter's origin is the printable area's corner (the paper's in full-page mode, where
    // this area is the whole paper).
    const QSize area = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    if (area.isEmpty())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const FrameRenderer frame(pattern.picture, area);
    if (!frame.hasGradient() || !paintOverDitheredGradient(painter, frame, pattern, printer.resolution()))
        frame.paintVector(painter);
    return painter.end();
}

void printPattern(QWidget* parent, const PatternPicture& pattern)
{
    if (!pattern.picture)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(pattern.code.isEmpty() ? applicationTitle() : pattern.code);
    bool printed = true;
    // On the heap and watched: a window closed meanwhile takes the dialog with it.
    const QPointer<QPrintPreviewDialog> dialog = new QPrintPreviewDialog(&printer, parent);
    dialog->setObjectName(QStringLiteral("printPreviewDialog"));
    dialog->setWindowTitle(QStringLiteral("打印图案"));
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [&](QPrinter* target) { printed = printPatternTo(*target, pattern); });
    dialog->exec();
    if (!dialog)
        return;
    delete dialog;
    if (!printed)
        showWarningBox(parent, "printFailedBox", applicationTitle(), QStringLiteral("无法打印这个图案。"));
}
