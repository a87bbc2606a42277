// Analytics events and online settings, through the Java analytics class; once-only events are
// remembered with a flag in the store.
#pragma once

#include <string>

class UMClickAgent {
public:
    static void UMstartLevel(const std::string& level);
    static void UMfailLevel(const std::string& level);
    static void UMfinishLevel(const std::string& level);
    static void UMbuy(const std::string& item, int count, double price);
    static void UMuse(const std::string& item, int count, double price);
    static void UMbonus(double amount, int source);
    static void UMbonus(const std::string& item, int count, double price, int source);
    static void onEvent(const std::string& id);
    static void onEvent(const std::string& id, const std::string& label);
    static void onEvent(const std::string& id, const std::string& label, int count);
    // The online setting's text; "1" when the Java side has no such method.
    static std::string getConfigParams(const std::string& key);

    // Sent at most once per installation: the flag key is the id followed by the text key, the
    // label that text followed by the text "renshu".
    static void OnFirstEvent(const std::string& id, const std::string& textKey);
    // The same with the caller's label and flag key.
    static void OnFirstEvent(const std::string& id, const std::string& label, const std::string& key);
    static void UMOnEvent(const std::string& id, const std::string& textKey);
};
