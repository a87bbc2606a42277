// One prop kind (its record in xml/daoju.xml) with the player's lasting and level-scoped counts.
#pragma once

#include <string>

#include "engine/scene/Node.h"

// Holds one prop's table values beside the player's counts, as a scene node made through `create`.
// `num` and `uesIndex` mirror stored values, while `tempNum` lives in memory only and is spent
// first. `changeNum` and `setUseIndex` write to storage; the inline setters change just the
// object.
class Prop : public engine::Node {
public:
    static Prop* create(int id);
    using engine::Node::init;
    virtual bool init(int id);

    // Negative changes come out of the level-scoped count first; the lasting count is stored.
    void changeNum(int delta);

    virtual int getID() const { return id; }
    // Replaces the key that later saves use, without loading the other prop's record or counts.
    virtual void setID(int v) { id = v; }
    virtual int getTempNum() const { return tempNum; }
    virtual void setTempNum(int v) { tempNum = v; }
    virtual int getNum() const { return num; }
    virtual int getPropGold() const { return propGold; }
    virtual int getPropValue() const { return propValue; }
    virtual void setPropValue(int v) { propValue = v; }
    virtual const std::string& getPropRes() const { return propRes; }
    virtual const std::string& getPropRes2() const { return propRes2; }
    virtual const std::string& getIcon() const { return icon; }
    virtual const std::string& getInfo() const { return info; }
    virtual const std::string& getPropName() const { return propName; }
    virtual bool getUse() const { return use; }
    virtual void setUse(bool v) { use = v; }
    virtual int getUesIndex() const { return uesIndex; }
    void setUseIndex(int i);
    virtual int getBeginGold() const { return beginGold; }
    virtual int getBeginSilver() const { return beginSilver; }
    virtual int getOpenLevel() const { return openLevel; }

private:
    // Private, so that props come from `create`, which also hands them to autorelease.
    Prop() = default;

    int id = 0;
    int num = 0;
    int tempNum = 0;
    int propGold = 0;
    int propValue = 0;
    std::string propRes;
    // Equal to `propRes` when the record names a .png file, otherwise the picture numbered one
    // higher.
    std::string propRes2;
    std::string icon;
    std::string info;
    std::string propName;
    bool use = false;
    int uesIndex = 0;
    // Both begin values are filled from the same "begingold" field.
    int beginGold = 0;
    int beginSilver = 0;
    int openLevel = 0;
};
