// The interface widgets of the menu screens: the Interfacea class.
#ifndef CHOMPRIX_INTERFACE_H
#define CHOMPRIX_INTERFACE_H

#include "SDL.h"
#include "SDL_opengl.h"
#include "SDL_ttf.h"

constexpr int kNumberOfGUIs = 31;

// The font the button labels are written in.
constexpr const char* kButtonsFontFile = "data/interface/Default.ttf";
constexpr int kButtonsFontPointSize = 27;

// Numbers of the interface pictures: the selectors beside the highlighted button,
// the labelled button plates, the highlight bar of an arrow set and the arrows.
enum GuiNumber : int {
    kLeftSelector = 0,
    kRightSelector = 1,
    kFirstButton = 2,  // "Start!", then "Options", "How To Play", "High Scores", "About", "Exit"
    kBackButton = 8,
    kLastButton = 9,
    kHighlightBar = 10,
    kFirstArrow = 11,
    kLastArrow = 30,
};

// The interface pictures: selectors, labelled buttons, the highlight bar and the arrows.
class Interfacea {
public:
    struct GUI {
        GLuint OGL_Texture;
        int OnScreenIndex;  // -1 = not on the screen
        float ScreenX, ScreenY;
        float ScaleX, ScaleY;
        float RotationDegree;
        float Transparency;
        float RedHue, GreenHue, BlueHue;
        bool Smooth;
        bool FlipX, FlipY;
        float Width, Height;
        float OffsetX, OffsetY;  // inset of the clickable rectangle
        float CenterX, CenterY;
        int AnimationTimer;  // press countdown; -1 = idle
    };

    Interfacea();
    virtual ~Interfacea();

    TTF_Font* ButtonsFont;
    int ButtonSelected;
    int ArrowSetSelected;
    int ArrowSelected;
    GUI GUIs[kNumberOfGUIs];

    bool CreateAllGUIAndInitialize(bool firstTime);
    void UnloadGUIFromMemory();
    // Draws one record centred on its position at its current scale and colour.
    void DrawGUI(int index);
    // Whether a point lies strictly inside the record's clickable rectangle.
    static bool PointIsOnWidget(const GUI& gui, float x, float y);
    // The file under data/interface/ that record index is made from, or null for none.
    static const char* GUIImageFile(int index);

    void CreateButton(int guiIndex, int onScreenIndex, float x, float y);
    void ProcessAllButtonsOnScreen();
    void DisplayAllButtonsOntoScreenBuffer();
    void DestroyAllButtons();

    void CreateArrowSet(int leftNumber, int rightNumber, float y);
    void ProcessAllArrowSetsOnScreen();
    void DisplayAllArrowSetsOntoScreenBuffer();
    void DestroyAllArrowSets();
};

extern Interfacea* interface;

#endif
