// Placed first on the include path of the core library: logic outside ui/ folders must not use widgets.
#error "Widget headers may only be included from a ui/ folder"
