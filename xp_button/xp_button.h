#pragma once

// XpB, the self-drawn push button of which every button of the main window is
// an instance. It is created by its host from a stored property set
// (restore), paints its whole face into the host's retained image in Refresh
// and nowhere else, tracks hover by mouse capture and raises its events
// synchronously with arguments by reference. It knows platform/ only, never
// the window that hosts it.
//
// One file a concern: xp_button.cpp the properties and the stored set (its
// keys are the table of stored_set.h), xp_layout.cpp the surface, the layout
// of caption and picture and the one repaint path, xp_input.cpp pointer, keys
// and focus, xp_accessible.cpp what a screen reader is told. The XP look is a
// painter of its own (xp_face.h) that knows no widget.

#include <QString>

#include "platform/control_host.h"
#include "platform/gdi.h"
#include "platform/picture.h"
#include "platform/property_bag.h"
#include "xp_button/stored_set.h"

class XpB : public platform::ControlHost {
    Q_OBJECT
public:
    XpB(QWidget *parent, const QString &displayName);
    ~XpB() override;

    void restore(const platform::PropertyBag &bag);
    void save(platform::PropertyBag &bag) const;

    QString Caption() const { return m_Caption; }
    void setCaption(const QString &New_Caption);
    qint32 ButtonStyle() const { return m_ButtonStyle; }
    void setButtonStyle(qint32 New_ButtonStyle);
    qint32 PicturePosition() const { return m_PicturePosition; }
    void setPicturePosition(qint32 New_PicturePosition);
    platform::Picture Picture() const { return m_Picture; }
    void setPicture(const platform::Picture &New_Picture);
    bool ShowFocusRect() const { return m_ShowFocusRect; }
    void setShowFocusRect(bool New_ShowFocusRect);
    platform::BgrColor XPColor_Pressed() const { return m_XPColor_Pressed; }
    void setXPColor_Pressed(platform::BgrColor New_XPColor_Pressed);
    platform::BgrColor XPColor_Hover() const { return m_XPColor_Hover; }
    void setXPColor_Hover(platform::BgrColor New_XPColor_Hover);
    bool XPDefaultColors() const { return m_XPDefaultColors; }
    void setXPDefaultColors(bool New_XPDefaultColors);
    platform::BgrColor MaskColor() const { return m_MaskColor; }
    void setMaskColor(platform::BgrColor New_MaskColor);
    bool UseMaskColor() const { return m_UseMaskColor != 0; }
    void setUseMaskColor(bool New_V);
    bool EnabledCtrl() const { return isEnabled(); }
    void setEnabledCtrl(bool New_Enabled);
    // Identifies the control's window; no native window is created for it.
    qint32 mhwnd() const;

    void Refresh();

    // The press action of assistive technology: the access-key path.
    void accessiblePress();
    QString accessKeysForAccessibility() const;

signals:
    void Click();
    void KeyDown(qint16 &KeyCode, qint16 &Shift);
    void KeyUp(qint16 &KeyCode, qint16 &Shift);
    void MouseDown(qint16 &Button, qint16 &Shift, float &x, float &y);
    void MouseMove(qint16 &Button, qint16 &Shift, float &x, float &y);
    void MouseUp(qint16 &Button, qint16 &Shift, float &x, float &y);
    void MouseIn(qint16 &Shift);
    void MouseOut(qint16 &Shift);

protected:
    void onMouseDown(qint16 Button, qint16 Shift, float x, float y) override;
    void onMouseMove(qint16 Button, qint16 Shift, float x, float y) override;
    void onMouseUp(qint16 Button, qint16 Shift, float x, float y) override;
    void onKeyDown(qint16 KeyCode, qint16 Shift) override;
    void onKeyUp(qint16 KeyCode, qint16 Shift) override;
    void onEnterFocus() override;
    void onExitFocus() override;
    void onResize() override;
    void onAccessKeyPress(QChar key) override;
    void onAmbientChanged(const QString &propertyName) override;
    void onCaptureLost() override;
    void leaveEvent(QEvent *event) override;

    void SetAccessKey();
    void InitSurface();
    void CalcLayout();
    void MeasureCaption();
    void DrawCaption();
    void DrawPicture();
    void DrawBox(int left, int top, int right, int bottom, platform::BgrColor colour, bool fill);
    static platform::BgrColor TranslateColor(platform::BgrColor colour);

    // Stored properties.
    QString m_Caption;
    qint32 m_ButtonStyle = 0;
    qint32 m_PicturePosition = 0;
    platform::Picture m_Picture;
    qint32 PictureWidth = 0;
    qint32 PictureHeight = 0;
    bool m_ShowFocusRect = false;
    platform::BgrColor m_XPColor_Pressed = 0;
    platform::BgrColor m_XPColor_Hover = 0;
    bool m_XPDefaultColors = false;
    platform::BgrColor m_MaskColor = 0;
    qint32 m_UseMaskColor = 0;

    // Layout and input state shared by painting and input.
    qint32 SurfaceWidth = 0;
    qint32 SurfaceHeight = 0;
    platform::Rect ContentRect;
    platform::Rect CaptionRect;
    platform::Rect PictureRect;
    // Kept across DrawPicture's pass of the message loop: a Refresh nested
    // there leaves its own layout behind.
    platform::Rect SavedRect;
    platform::Rect FocusRect;
    quint8 HasFocus = 0;
    // The mask of the mouse buttons that press the face: VbLeftButton for a
    // click or the space bar, the buttons held for a pointer entry.
    quint8 IsPressed = 0;
    quint8 IsHover = 0;
    QImage Picture1; // scratch surface for bitmap pictures

private:
    using Stored = xpb::Stored;
    static void installAccessibility();
    void restoreValue(Stored key, const QVariant &value);
    QVariant storedValue(Stored key) const;
    void raiseClickIfUnderPointer();
};
