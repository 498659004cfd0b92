#pragma once
// The drawing of a dataset's features onto a canvas, for one paint: the features whose envelope
// meets the paint box, each by its geometry kind with plain lines and text, then the Info tool's
// selected feature in the selection colour.
//
// Device position of a dataset point: (trunc(scale × (x − origin x)), trunc(scale × (origin y − y)))
// in double, so that no position is ever converted to an integer out of range.
//
// No message is shown here: a paint that stops for an engine error or a feature it cannot draw keeps
// the message, and the caller shows it once the paint is over.

#include "WorldBox.h"
#include "mfc/Canvas.h"
#include "vkxinterfaces.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class CFeatureDrawing {
public:
    // Asked every 2000 features: true ends the paint early (a zoom click is waiting).
    using ClickProbe = std::function<bool()>;

    struct Selection {
        IVKXFeature* feature = nullptr;
        bool highlight = false;
        // Draw the selected feature alone.
        bool only = false;
    };

    static constexpr int kProbeInterval = 2000;
    static inline const QColor kSelectionColour{200, 0, 0};
    static inline const QString kFace{"Times New Roman"};

    // value: the scratch text for attribute values.
    CFeatureDrawing(IVKXSession& session, mfc::CDC& dc, double scale, double originX, double originY,
                    IVKXString& value);

    void SetClickProbe(ClickProbe probe) { probe_ = std::move(probe); }
    // Texts taller than this many pixels are far larger than the view and skipped.
    void SetMaxTextHeight(double pixels) { maxTextHeight_ = pixels; }
    // How many device units a pixel of the window is: 1 on the screen; on a page of finer resolution
    // pens and point markers are as much wider, so that the page looks as the window does.
    void SetWindowPixel(double deviceUnits) { windowPixel_ = deviceUnits; }

    // 1 when the paint completed, 0 when it stopped early.
    int DrawFeatures(IVKXSessionReader& reader, IVKXFeature& query, const CWorldBox& box, const Selection& selection);
    // 1 drawn (or nothing to draw), 0 stop the paint.
    int DrawFeature(IVKXFeature& feature);

    // The message of a paint that stopped with one (an engine's text may be empty), none otherwise.
    const std::optional<QString>& Message() const { return message_; }

private:
    int DrawSelection(const CWorldBox& box, const Selection& selection);
    int DrawPolyline(const IVKXFeature& feature);
    int DrawDonut(const IVKXFeature& feature);
    int DrawAggregate(const IVKXFeature& feature);
    int DrawPointKind(IVKXFeature& feature);
    int DrawMarker(const IVKXFeature& feature);
    int DrawArc(IVKXFeature& feature);
    int DrawEllipse(IVKXFeature& feature);
    int DrawText(const IVKXFeature& feature);
    int ArcToLine(IVKXFeature& feature, double primary, double secondary, double start, double end, double rotation);
    int Stop(const QString& message);
    int EngineError();
    double Px(double x) const;
    int PenWidth() const;
    double Py(double y) const;

    IVKXSession& session_;
    mfc::CDC& dc_;
    double scale_;
    double originX_, originY_;
    IVKXString& value_;
    ClickProbe probe_;
    double maxTextHeight_ = 1e6;
    double windowPixel_ = 1;
    std::optional<QString> message_;
};

// End angle of an arc: start + sweep brought into [0, 360] (values above 360 into (0, 360], negative
// ones into [0, 360)). False for a non-finite angle.
bool ArcEndAngle(double start, double sweep, double& end);
