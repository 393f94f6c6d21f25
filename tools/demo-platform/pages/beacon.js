// Added to every page with --bench-hooks: tells the platform when the page
// is first painted while the player can see it, when a field takes the focus
// and when a link to a game is clicked. Beacons leave even while the page
// navigates away.
(function () {
    var page = location.pathname;
    function report(what, detail) {
        navigator.sendBeacon('/control/beacon?what=' + what + '&page=' +
                             encodeURIComponent(page) + '&detail=' +
                             encodeURIComponent(detail || ''), '');
    }
    // Frames are not scheduled for a hidden page; the frame whose callbacks
    // run now is on the screen before the next task runs.
    function onFrame() {
        if (document.visibilityState === 'visible' && innerWidth > 0 && innerHeight > 0) {
            setTimeout(function () { report('painted', innerWidth + 'x' + innerHeight); }, 0);
            return;
        }
        requestAnimationFrame(onFrame);
    }
    requestAnimationFrame(onFrame);
    document.addEventListener('focusin', function (event) {
        report('focus', event.target.id || '');
    }, true);
    document.addEventListener('click', function (event) {
        var link = event.target.closest ? event.target.closest('a') : null;
        if (link && link.href.indexOf('play_gamecode') >= 0)
            report('marker', link.href);
    }, true);
})();
