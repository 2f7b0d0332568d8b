#pragma once
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <memory>
#include <unordered_set>

#include "framework/Collections.h"
#include "model/EtPerson.h"
#include "treecanvas/ContentFrame.h"
#include "treecanvas/EtEinstaklingur.h"
#include "treecanvas/EtLina.h"
#include "treeviewer/TreeFilter.h"

// The layouts of the graphic tree: plain logic that turns a person and the persons around it into
// person boxes and connecting lines in tree coordinates (x to the right, y downwards, 64-bit), and
// the extent of the drawing. A tree window runs one layout on its layout thread; tests run them
// with no window at all.
//
// Every layout yields at its loop points through `yieldPoint` (after each child's or parent's
// branch), so a layout on a cooperative thread can be stopped there and the window stays live.
// Each run keeps its own table of the persons it has met.
class TreeLayout {
public:
    using Boxes = framework::ObjectArray<EtEinstaklingur>;
    using Lines = framework::ObjectArray<EtLina>;

    // Tree types: 0 descendants, 1 ancestors, 2 pedigree, 3 family, 4 pyramid.
    enum Type { kDescendants = 0, kAncestors = 1, kPedigree = 2, kFamily = 3, kPyramid = 4 };

    // Generation counts are kept within 0 and 100, whatever number was typed.
    static constexpr int kMaxGenerations = 100;
    static int clampGenerations(qint64 generations);
    // The pedigree's geometry doubles with every generation; this many keep every position of the
    // chart within 64 bits (the root lies at (2^n - 1) x 39, the chart reaches 51 x 2^n).
    static constexpr int kMaxPedigreeGenerations = 56;
    // Generations of the pyramid, whatever the window asks for.
    static constexpr int kPyramidGenerations = 5;

    TreeLayout();

    // ---- what a run reads ----
    // The person whose tree is laid out (run sets it; the pyramid's placing pass starts there).
    EtPersonPtr persona;
    TreeFilter searchString;
    // Progress text for the window's title ("Adding" and a name); nothing when unset.
    std::function<void(const QString&)> setTitle;
    // The yield point of the loops; the framework's yield to the event loop unless replaced.
    std::function<void()> yieldPoint;

    // ---- what a run writes ----
    std::shared_ptr<Boxes> einstaklingar;
    std::shared_ptr<Lines> linuListi;
    qint64 maxX = 0, maxY = 0;
    // Width and height of the pyramid (the tile export and printing set their own).
    qint64 mestX = 0, mestY = 0;
    // Row counters of the ancestor (`count`, from 1) and descendant (`counter`, from 0) layouts.
    qint64 count = 1;
    qint64 counter = 0;
    // Persons counted in each generation of the pyramid.
    std::array<qint64, 6> kynslod{};

    // Lays out the tree of `person` as the layout thread does: new lists, the extent 0, a new table
    // of persons met, the root box for the ancestor and pedigree trees, and the layout of `type`
    // over `generations` (clamped). Another type lays out nothing.
    void run(int type, const EtPersonPtr& person, int generations);

    // ---- the layouts ----
    // Descendants as an indented outline: one row of 55 per person met, 160 further right per
    // generation; `parent` is the box the person hangs under (an empty box for the root).
    void recursionAfkvaemi(int generation, int generations, const EtPersonPtr& person, EtEinstaklingur& parent);
    // Ancestors as an indented outline below the child's box: rows of 61, father's line first.
    void recursionForfedur(int generation, int generations, const EtPersonPtr& person, EtEinstaklingur& child);
    // Ancestors in columns of 550, mother below and father above the child's box. The vertical
    // offset halves with each generation away from the root (12 x 2^(limit - n) for generation n),
    // so each family keeps together and the last generation stands 48 apart.
    void Pedigree(int generation, int limit, const EtPersonPtr& person, EtEinstaklingur& box);
    void pedigreeParent(int n, int limit, const EtPersonPtr& parent, EtEinstaklingur& box, qint64 dy, bool mother,
                        const QString& text);
    // The parents of one person placed 39 x 2^n from its box, the generations above by Pedigree.
    void PedigreeBak(int generation, int limit, const EtPersonPtr& person, EtEinstaklingur& box);
    // The person, parents, grandparents and great-grandparents on a fixed grid of 15 places.
    void Fjolskylda(const EtPersonPtr& person);
    // The pyramid: counting pass, extent, placing pass.
    void pyramidi(int generation, int limit, const EtPersonPtr& person);
    void reikna();
    void pyramidi2(int generation, int limit, const EtPersonPtr& person, int index);
    // Ancestors as content frames handed to `addFrame`, with their lines in `linuListi`; the step
    // between a frame and its parents' frames shrinks with the generation from a third of
    // `mainWindowHeight`. Nothing calls it in the program.
    void recursion(int generation, int limit, const EtPersonPtr& person, ContentFrame& frame);
    std::function<void(std::shared_ptr<ContentFrame>)> addFrame;
    int mainWindowHeight = 0;

    // The dates lines of the layouts.
    static QString yearsText(EtPerson& person); // " (birth year) - (death year)"
    static QString ancestorDatesText(EtPerson& person); // " (birth-death)"
    static QString pedigreeDatesText(EtPerson& person); // "( birth - death)", "" without dates
    // The middle of a box's edge: its top plus half its height, the fraction dropped.
    static qint64 middleOf(qint64 top, qint64 height);

private:
    void progress(const QString& name);
    void yieldHere();
    bool met(int id) const { return m_visited.count(id) > 0; }
    void raiseExtent(const EtEinstaklingur& box);
    std::shared_ptr<EtEinstaklingur> familyBox(const EtPerson& person, qint64 x, qint64 y, bool mother);
    void familyColumn(const EtPersonPtr& person, qint64 x, bool mother);

    // The persons this run has met; a run never shares it with another.
    std::unordered_set<int> m_visited;
};
